// sound_device.h: the sound outputs a platform offers to the sound system.
//
// A sound device only moves audio: it pulls 16-bit frames from the sound system's mixer at its
// own pace and says how many of the frames it pulled have been heard so far. Mixing, the module
// player and the retrace timer live above it, so every device drives them the same way. The
// devices are tried in the order the platform lists them; the last, "No Sound", always works.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qf {

// Fills `frames` frames (interleaved when stereo) at the device's rate. Runs on the device's
// own thread, or on the caller's for devices that render on demand.
using SoundPull = void (*)(int16_t* samples, int frames, void* user);

struct SoundDevice {
    const char* name;
    // Whether this output exists on the machine. Cheap and repeatable.
    bool (*detect)();
    // Opens the output and starts pulling. False when it cannot be opened.
    bool (*open)(int rate, int channels, SoundPull pull, void* user);
    // Stops pulling (no pull runs after it returns) and releases the output. Safe to repeat.
    void (*close)();
    // Frames pulled since open that have left the speakers; pulled minus this is the latency.
    int64_t (*framesHeard)();
    // The output went away while open (unplugged, server gone); the device pulls no more.
    bool (*lost)();
    // Pulls on its own clock in real time (a watchdog may then tell a stalled output).
    bool realTime;
    // Why the last open failed, in a few words; nullptr when the device cannot say.
    const char* (*openFailure)();
};

// The platform's devices in the order they are tried, "No Sound" last.
std::span<const SoundDevice* const> platformSoundDevices();

// The mixer's word on where the song is, from whichever thread pulls: order position
// `position` begins with frame `frame` of those pulled since the output opened (the song's
// start is position 0 at the frame its first sound is mixed). A page times its picture's part
// changes against it; a platform that needs it not does nothing.
void platformSongPositionBegins(int position, int64_t frame);

// The retrace timer of an output that plays on its own clock: `step` runs on a thread of the
// platform's until the timer is stopped, and says how many nanoseconds to wait before it runs
// again. False when the platform has no thread for it (the page): the mixing then drives the
// timer. One timer at a time; stopping waits until no step runs.
bool platformStartSoundTimer(int64_t (*step)());
void platformStopSoundTimer();

// Fault injection: true when the platform wants the named sound system call to fail. The
// real-time platform never does; the offline platform does on a test's request.
bool platformSoundCallRefused(std::string_view call);

// "No Sound": pulls and discards audio on a monotonic clock, so the player and the retrace
// timer still run in real time without any output.
extern const SoundDevice noSoundDevice;

}  // namespace qf
