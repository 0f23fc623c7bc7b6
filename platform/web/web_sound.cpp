// The page's sound outputs: Web Audio, then "No Sound". A page has no thread to pull on, so
// both pull on the show's own thread, once a pass and after every yield (pumpSound): Web Audio
// keeps its queue a little ahead of what it has played, "No Sound" pulls what the clock has
// owed since it opened. What the speakers have heard is what Web Audio has played less the
// latency that the browser reports from there to the speakers, as on the desktop.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/sound_device.h"
#include "platform/web/web_js.h"
#include "platform/web/web_platform.h"

namespace qf {

namespace {
// Queued beyond what Web Audio has played: enough for a display frame that comes late.
constexpr int64_t QUEUE_AHEAD_FRAMES = 4096;
// After a stall (a hidden page) catch up at most this much at once, as on the desktop.
constexpr int64_t MAX_CATCH_UP_FRAMES = 8192;
constexpr double MS_PER_SECOND = 1000;

struct Output {
    bool open = false;
    int rate = 0;
    int channels = 0;
    SoundPull pull = nullptr;
    void* user = nullptr;
    int64_t pulled = 0;
    std::vector<int16_t> block;

    void pullFrames(int64_t frames) {
        block.resize(static_cast<std::size_t>(frames * channels));
        pull(block.data(), static_cast<int>(frames), user);
        pulled += frames;
    }
};

Output webAudio;
Output noSound;
double noSoundStart = 0;
int64_t noSoundDue = 0;

constexpr int FAILURE_TEXT_BYTES = 160;
char failureText[FAILURE_TEXT_BYTES];
const char* webAudioFailure = nullptr;

// A browser that has Web Audio but did not start it is an output found that would not open:
// the sound system then says why in one line and plays on "No Sound", as on the desktop.
bool startFailed() { return qf_js_audio_failure(failureText, FAILURE_TEXT_BYTES) != 0; }

bool detectWebAudio() { return qf_js_audio_rate() > 0 || startFailed(); }

bool openWebAudio(int rate, int channels, SoundPull pull, void* user) {
    webAudioFailure = nullptr;
    if (webAudio.open) return false;
    if (startFailed()) {
        webAudioFailure = failureText;
        return false;
    }
    if (qf_js_audio_rate() != rate) {
        webAudioFailure = "the browser plays at another rate";
        return false;
    }
    if (!qf_js_audio_open(channels)) {
        webAudioFailure = "the browser's audio has stopped";
        return false;
    }
    webAudio = Output{true, rate, channels, pull, user, 0, {}};
    return true;
}

void closeWebAudio() {
    if (!webAudio.open) return;
    webAudio.open = false;
    qf_js_audio_close();
}

int64_t webAudioPlayed() {
    return std::min(webAudio.pulled, static_cast<int64_t>(qf_js_audio_frames_played()));
}

int64_t webAudioFramesHeard() {
    int64_t latency = std::llround(qf_js_audio_latency_frames());
    return std::max<int64_t>(0, webAudioPlayed() - latency);
}

bool webAudioLost() { return webAudio.open && qf_js_audio_lost(); }

const char* webAudioOpenFailure() { return webAudioFailure; }

void pumpWebAudio() {
    if (!webAudio.open || qf_js_audio_lost()) return;
    int64_t frames = webAudioPlayed() + QUEUE_AHEAD_FRAMES - webAudio.pulled;
    if (frames <= 0) return;
    webAudio.pullFrames(frames);
    qf_js_audio_queue(webAudio.block.data(), static_cast<int>(frames), webAudio.channels);
}

bool detectNoSound() { return true; }

bool openNoSound(int rate, int channels, SoundPull pull, void* user) {
    if (noSound.open) return false;
    noSound = Output{true, rate, channels, pull, user, 0, {}};
    noSoundStart = emscripten_get_now();
    noSoundDue = 0;
    return true;
}

void closeNoSound() { noSound.open = false; }

// Nothing is buffered: what was pulled counts as heard.
int64_t noSoundFramesHeard() { return noSound.pulled; }
bool noSoundLost() { return false; }

void pumpNoSound() {
    if (!noSound.open) return;
    auto target =
        static_cast<int64_t>((emscripten_get_now() - noSoundStart) * noSound.rate / MS_PER_SECOND);
    int64_t frames = std::min(target - noSoundDue, MAX_CATCH_UP_FRAMES);
    noSoundDue = target;  // time lost beyond the catch-up limit is not made up
    if (frames > 0) noSound.pullFrames(frames);
}

const SoundDevice webAudioDevice = {
    "Web Audio",         detectWebAudio, openWebAudio, closeWebAudio,
    webAudioFramesHeard, webAudioLost,   false,        webAudioOpenFailure,
};
}  // namespace

const SoundDevice noSoundDevice = {
    "No Sound",         detectNoSound, openNoSound, closeNoSound,
    noSoundFramesHeard, noSoundLost,   false,       nullptr,
};

namespace {
const SoundDevice* const DEVICES[] = {&webAudioDevice, &noSoundDevice};
}  // namespace

std::span<const SoundDevice* const> platformSoundDevices() { return DEVICES; }

bool platformSoundCallRefused(std::string_view) { return false; }

// The page's outputs pull on the show's own thread: the mixing drives the retrace timer.
bool platformStartSoundTimer(int64_t (*)()) { return false; }
void platformStopSoundTimer() {}

// The mixer counts from the moment the output opened, as Web Audio's queue does: the page
// measures how far the picture's part changes are from the sound's with it.
void platformSongPositionBegins(int position, int64_t frame) {
    if (webAudio.open) qf_js_audio_position_starts(position, static_cast<double>(frame));
}

void pumpSound() {
    pumpWebAudio();
    pumpNoSound();
}

}  // namespace qf
