// The offline platform's sound outputs: a capture buffer that renders only when asked, then
// "No Sound"; and the fault injection of the sound system's calls.
#include <algorithm>
#include <atomic>

#include "base/sound_device.h"
#include "platform/offline/offline_platform.h"

namespace qf {

namespace {
struct Capture {
    bool open = false;
    int channels = 0;
    SoundPull pull = nullptr;
    void* user = nullptr;
    std::vector<int16_t> audio;
};
Capture capture;
// Frames rendered since open; the real-time output's retrace timer reads it from its thread.
std::atomic<int64_t> capturePulled{0};

bool detectCapture() {
    OfflineSoundCard card = offlineScript().soundCard;
    return card == OfflineSoundCard::CAPTURE || card == OfflineSoundCard::UNOPENABLE;
}
bool detectRealTime() { return offlineScript().soundCard == OfflineSoundCard::REAL_TIME; }

bool openCapture(int, int channels, SoundPull pull, void* user) {
    if (offlineScript().soundCard == OfflineSoundCard::UNOPENABLE || capture.open) return false;
    capture = Capture{true, channels, pull, user, {}};
    capturePulled.store(0);
    return true;
}

void closeCapture() { capture.open = false; }

int64_t captureFramesHeard() {
    return std::max<int64_t>(0, capturePulled.load() - offlineScript().soundCardLatency);
}

bool captureLost() {
    int64_t lostAfter = offlineScript().soundCardLostAfter;
    return lostAfter >= 0 && capturePulled.load() >= lostAfter;
}

const char* captureOpenFailure() {
    return capture.open ? "already open" : "the test's script refuses it";
}

const SoundDevice captureDevice = {
    .name = "Offline capture",
    .detect = detectCapture,
    .open = openCapture,
    .close = closeCapture,
    .framesHeard = captureFramesHeard,
    .lost = captureLost,
    .realTime = false,
    .openFailure = captureOpenFailure,
};
// The capture buffer posing as a sound server's output, which the sound system watches for
// stalls: the test's pauses between renders are its silences.
const SoundDevice realTimeDevice = {
    "Offline real-time output", detectRealTime, openCapture, closeCapture,
    captureFramesHeard,         captureLost,    true,        captureOpenFailure,
};
const SoundDevice* const DEVICES[] = {&captureDevice, &realTimeDevice, &noSoundDevice};
}  // namespace

std::span<const SoundDevice* const> platformSoundDevices() { return DEVICES; }

bool platformSoundCallRefused(std::string_view call) {
    return !offlineScript().failSoundCall.empty() && call == offlineScript().failSoundCall;
}

int offlineRenderAudioInto(int16_t* out, int frames) {
    if (!capture.open || captureLost() || frames <= 0) return 0;
    capture.pull(out, frames, capture.user);
    capturePulled.fetch_add(frames);
    return frames;
}

int offlineRenderAudio(int frames) {
    if (!capture.open || captureLost() || frames <= 0) return 0;
    std::size_t start = capture.audio.size();
    capture.audio.resize(start + static_cast<std::size_t>(frames) * capture.channels);
    return offlineRenderAudioInto(capture.audio.data() + start, frames);
}

const std::vector<int16_t>& offlineCapturedAudio() { return capture.audio; }
int offlineCapturedChannels() { return capture.channels; }
bool offlineSoundCardOpen() { return capture.open; }
void resetOfflineSound() {
    capture = Capture{};
    capturePulled.store(0);
}

}  // namespace qf
