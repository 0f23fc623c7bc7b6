// The SDL audio output: SDL's audio thread pulls the mixer through a callback, one buffer of
// about 12 ms at a time from a sound card, in bursts of seconds from some sound servers.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>

#include "base/sound_device.h"
#include "base/steady_nanos.h"
#include "platform/common/played_clock.h"
#include "platform/common/system_services.h"
#include "platform/sdl/sdl_platform.h"

namespace qf {

namespace {
// 512 frames at 44100 Hz: 11.6 ms per buffer. SDL keeps about one more buffer queued in the
// output, so what is heard lags what was mixed by about two buffers.
constexpr int BUFFER_FRAMES = 512;
constexpr int QUEUED_BUFFERS = 2;

struct SdlAudio {
    bool subsystem = false;
    SDL_AudioDeviceID id = 0;
    SoundPull pull = nullptr;
    void* user = nullptr;
    int rate = 0;
    int channels = 0;
    int bufferFrames = 0;
    std::mutex lock;  // guards the clock between SDL's thread and the caller's
    PlayedClock played;
    std::atomic<bool> removed{false};  // SDL said the device went away
};
SdlAudio audio;

void fill(void*, Uint8* stream, int bytes) {
    int frames = bytes / (static_cast<int>(sizeof(int16_t)) * audio.channels);
    {
        // Counted before mixing, so that the estimate of what is heard never runs ahead of
        // what the mixer has produced.
        std::lock_guard guard(audio.lock);
        notePull(audio.played, steadyNanos(), frames);
    }
    audio.pull(reinterpret_cast<int16_t*>(stream), frames, audio.user);
}

bool detectSdlAudio() {
    // Only the audio subsystem: the window and the keyboard are the video side's business.
    if (!audio.subsystem) {
        beginQuietProbe();
        audio.subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        endQuietProbe();
    }
    return audio.subsystem;
}

bool openSdlAudio(int rate, int channels, SoundPull pull, void* user) {
    if (!detectSdlAudio() || audio.id != 0) return false;
    audio.pull = pull;
    audio.user = user;
    audio.rate = rate;
    audio.channels = channels;
    startPlayedClock(audio.played, rate, steadyNanos());
    audio.removed.store(false);
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(channels);
    want.samples = BUFFER_FRAMES;
    want.callback = fill;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the output wants, the mixer stays as asked.
    beginQuietProbe();
    audio.id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    endQuietProbe();
    if (audio.id == 0) return false;
    audio.bufferFrames = have.samples;
    SDL_PauseAudioDevice(audio.id, 0);
    return true;
}

void closeSdlAudio() {
    if (audio.id != 0) SDL_CloseAudioDevice(audio.id);  // joins SDL's audio thread
    audio.id = 0;
    if (audio.subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio.subsystem = false;
}

// SDL does not say which frame is at the speaker; the pulls bound it (PlayedClock), and SDL
// keeps about one more buffer queued in the output beyond the one the bound allows for.
int64_t sdlFramesHeard() {
    std::lock_guard guard(audio.lock);
    int64_t played = playedFrames(audio.played, steadyNanos());
    return std::max<int64_t>(0, played - (QUEUED_BUFFERS - 1) * audio.bufferFrames);
}

// A removed device: SDL stops it and says so by an event; a slow one only pulls late.
bool sdlAudioLost() {
    if (audio.id == 0) return false;
    return audio.removed.load() || SDL_GetAudioDeviceStatus(audio.id) == SDL_AUDIO_STOPPED;
}

// SDL's audio driver and the reason SDL kept of its last failure: nothing of SDL's runs
// between the failed open and this question.
const char* sdlAudioOpenFailure() {
    static std::string why;
    const char* driver = SDL_GetCurrentAudioDriver();
    why = std::string(driver ? driver : "no driver") + ": " + SDL_GetError();
    return why.c_str();
}

const SoundDevice sdlAudioDevice = {
    .name = "SDL audio output",
    .detect = detectSdlAudio,
    .open = openSdlAudio,
    .close = closeSdlAudio,
    .framesHeard = sdlFramesHeard,
    .lost = sdlAudioLost,
    .realTime = true,
    .openFailure = sdlAudioOpenFailure,
};
const SoundDevice* const DEVICES[] = {&sdlAudioDevice, &noSoundDevice};
}  // namespace

void noteAudioDeviceEvent(const SDL_Event& event) {
    if (event.type != SDL_AUDIODEVICEREMOVED || event.adevice.iscapture) return;
    if (audio.id != 0 && event.adevice.which == audio.id) audio.removed.store(true);
}

std::span<const SoundDevice* const> platformSoundDevices() { return DEVICES; }

bool platformSoundCallRefused(std::string_view) { return false; }

}  // namespace qf
