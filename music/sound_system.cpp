// The sound system: sound device detection, the calls the show makes, and the error reports.
#include "music/sound_system.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>

#include "base/platform.h"
#include "base/program_exit.h"
#include "base/sound_device.h"
#include "base/steady_nanos.h"
#include "display/vga.h"
#include "music/module_image.h"
#include "music/module_s3m.h"
#include "music/play_info.h"
#include "music/sound_errors.h"
#include "music/sound_instruments.h"
#include "music/sound_mixer.h"

namespace qf {

int32_t refreshPeriod;
int outputMode;
int32_t mixingRate;

namespace {
// A real-time output that has not pulled for this long has stalled: the show goes on without
// it. Sound servers pull in bursts (a PulseAudio null sink takes up to two seconds at a time,
// and leaves gaps as long between its pulls), so a slow pull is no stall; only a silence far
// longer than any server's buffering is. A removed output says so itself (lost()).
constexpr int64_t STALLED_OUTPUT_NANOS = 10 * NANOS_PER_SECOND;

// The retrace timer of a real-time output waits for what is heard, checking at least this
// often (a server that stops pulling holds the played position still), and at most this
// often while the next retrace is near.
constexpr int64_t HEARD_TIMER_MAX_WAIT_NANOS = 4'000'000;
constexpr int64_t HEARD_TIMER_MIN_WAIT_NANOS = 200'000;

const SoundDevice* detected;  // the device detectSoundDevice kept
const SoundDevice* device;    // the device that is open and pulling
int64_t framesBeforeDevice;   // frames mixed before the current device took over
// Held where the show's thread changes the output while the retrace timer's thread asks
// what is heard.
std::mutex outputLock;
PlayInfo playerInfo;

// The retrace timer on what is heard: only its own thread writes these while it runs.
struct HeardRetrace {
    void (*callback)() = nullptr;
    int64_t period = 0;  // frames per retrace
    // The heard frame at which the next retrace falls due, moved on only once the retrace
    // before it has been told. getPlayInfo reads it too: a pass reads the tick count first and
    // the position after, and a position read from frames past a retrace not yet told would
    // start its part on the tick before, more than a tick ahead of its music. The mixer ends
    // its stretches on retraces, so a new position comes into view just as a retrace falls
    // due, and the timer wakes a little after.
    std::atomic<int64_t> nextFrame{0};
};
HeardRetrace heardRetrace;
bool heardRetraceRunning = false;

bool refused(const char* call) { return platformSoundCallRefused(call); }

void noRetraceCallback() {}

void stopRetraces() {
    if (heardRetraceRunning) platformStopSoundTimer();
    heardRetraceRunning = false;
    mixerStopRetrace();
}

// Closes whatever is open, in the reverse order of starting it.
void closeWhatWasStarted() {
    stopRetraces();
    mixerStopModule();
    releaseInstrumentsAndBlocks();
    if (device) device->close();
    device = nullptr;
    detected = nullptr;
    framesBeforeDevice = 0;
    mixerClose();
}

int outputChannels() { return (outputMode & OUTPUT_MODE_MONO) ? 1 : 2; }

// One line on the error stream when a device that was found would not open and the show goes
// on with "No Sound": silence the viewer did not ask for deserves a reason.
void sayFallenBack(const SoundDevice& failed, const char* why) {
    std::string line = std::string("quarterframe: cannot open the sound output '") + failed.name +
                       "'" + (why && *why ? std::string(": ") + why : std::string()) +
                       "; playing without sound\n";
    platformErrorWrite(line);
}

// The detected device, or when it will not open, the devices after it in the platform's order.
const SoundDevice* openFirstDevice() {
    bool tried = false;
    const SoundDevice* failed = nullptr;
    std::string why;
    for (const SoundDevice* candidate : platformSoundDevices()) {
        if (candidate == detected) tried = true;
        if (!tried || (candidate != detected && !candidate->detect())) continue;
        if (candidate->open(mixingRate, outputChannels(), mixSound, nullptr)) {
            if (failed && candidate == &noSoundDevice) sayFallenBack(*failed, why.c_str());
            return candidate;
        }
        if (!failed) {
            failed = candidate;
            const char* reason = candidate->openFailure ? candidate->openFailure() : nullptr;
            if (reason) why = reason;
        }
        candidate->close();  // whatever the failed open had set up
    }
    return nullptr;
}

// An output that went away mid-show is replaced by "No Sound": the player keeps its place,
// the retrace timer keeps ticking, and the show goes on silent in time. The viewer hears the
// music stop, and is told why in one line.
void replaceLostOutput() {
    if (device == &noSoundDevice) return;
    int64_t silentNanos = steadyNanos() - mixerLastPullNanos();
    bool stalled = device->realTime && silentNanos > STALLED_OUTPUT_NANOS;
    bool lost = device->lost();
    if (!lost && !stalled) return;
    std::lock_guard guard(outputLock);
    std::string why =
        lost ? "went away"
             : "took no music for " + std::to_string(silentNanos / NANOS_PER_SECOND) + " s";
    platformErrorWrite(std::string("quarterframe: the sound output '") + device->name + "' " + why +
                       "; playing on without sound\n");
    device->close();
    framesBeforeDevice = mixerFramesMixed();
    device = noSoundDevice.open(mixingRate, outputChannels(), mixSound, nullptr) ? &noSoundDevice
                                                                                 : nullptr;
}

int64_t framesHeard() {
    std::lock_guard guard(outputLock);
    if (!device) return mixerFramesMixed();
    return std::min(framesBeforeDevice + device->framesHeard(), mixerFramesMixed());
}

// A real-time output plays what it pulled a buffer or a server's burst later: its retraces
// come as what is heard passes each period, so the ticks keep to the music the listener hears
// however the output pulls. Returns how long to wait before looking again.
int64_t stepHeardRetrace() {
    int64_t heard = framesHeard();
    int64_t next = heardRetrace.nextFrame.load(std::memory_order_relaxed);
    while (heard >= next) {
        heardRetrace.callback();
        next += heardRetrace.period;
        heardRetrace.nextFrame.store(next, std::memory_order_release);
    }
    int64_t untilNext = (next - heard) * NANOS_PER_SECOND / mixingRate;
    return std::clamp(untilNext, HEARD_TIMER_MIN_WAIT_NANOS, HEARD_TIMER_MAX_WAIT_NANOS);
}

[[noreturn]] void report(const char* prefix, SoundError code) {
    closeWhatWasStarted();
    setTextMode3();
    platformErrorWrite(std::string(prefix) + soundErrorMessage(code) + "\n");
    exitProgram(1);
}
}  // namespace

SoundError measureRefreshPeriod() {
    if (refused("measureRefreshPeriod")) return SOUND_ERROR_NO_REFRESH;
    // Mode 13h refreshes 70 times a second; the retrace timer keeps that rate on the audio clock.
    refreshPeriod = static_cast<int32_t>(NANOS_PER_SECOND / RETRACE_RATE);
    return SOUND_OK;
}

SoundError setSoundDefaults() {
    if (refused("setSoundDefaults")) return SOUND_ERROR_BAD_CONFIG;
    outputMode = OUTPUT_MODE_DEVICE_DEFAULT;
    mixingRate = MIXING_RATE;
    return SOUND_OK;
}

SoundError detectSoundDevice() {
    if (refused("detectSoundDevice")) return SOUND_ERROR_NO_DEVICE;
    detected = nullptr;
    for (const SoundDevice* candidate : platformSoundDevices()) {
        if (candidate->detect()) {
            detected = candidate;
            return SOUND_OK;
        }
    }
    return SOUND_ERROR_NO_DEVICE;
}

SoundError initSound() {
    if (refused("initSound")) return SOUND_ERROR_DEVICE_OPEN;
    if (device) return SOUND_ERROR_ALREADY_INITIALIZED;
    if (!detected) return SOUND_ERROR_NO_DEVICE;
    if (mixingRate <= 0) return SOUND_ERROR_BAD_CONFIG;
    mixerOpen(mixingRate, outputChannels());
    framesBeforeDevice = 0;
    device = openFirstDevice();
    return device ? SOUND_OK : SoundError{SOUND_ERROR_DEVICE_OPEN};
}

SoundError playModule(ModuleImage* module) { return playModuleFrom(module, 0); }

SoundError playModuleFrom(ModuleImage* module, int position) {
    if (refused("playModule")) return SOUND_ERROR_PLAYER;
    if (!device) return SOUND_ERROR_NOT_INITIALIZED;
    if (!module || !module->patterns) return SOUND_ERROR_PLAYER;
    return mixerStartModule(writeS3m(describeLoadedModule(*module)), position);
}

SoundError startRetraceTimer(int32_t period, void (*beforeRetrace)()) {
    if (refused("startRetraceTimer")) return SOUND_ERROR_TIMER;
    if (!device) return SOUND_ERROR_NOT_INITIALIZED;
    // One callback per refresh period of audio frames: 630 at 44100 Hz and 70 Hz.
    int64_t frames =
        (static_cast<int64_t>(mixingRate) * period + NANOS_PER_SECOND / 2) / NANOS_PER_SECOND;
    if (frames <= 0) return SOUND_ERROR_TIMER;
    void (*callback)() = beforeRetrace ? beforeRetrace : noRetraceCallback;
    stopRetraces();
    if (device->realTime) {
        // The mixer keeps the period (it ends its stretches there, as ever), the heard
        // timer calls back; a platform without a thread for it leaves both to the mixer.
        int64_t first = mixerStartRetrace(static_cast<int>(frames), noRetraceCallback);
        heardRetrace.callback = callback;
        heardRetrace.period = frames;
        heardRetrace.nextFrame.store(first);
        heardRetraceRunning = platformStartSoundTimer(stepHeardRetrace);
        if (heardRetraceRunning) return SOUND_OK;
    }
    mixerStartRetrace(static_cast<int>(frames), callback);
    return SOUND_OK;
}

SoundError getPlayInfo(PlayInfo** info) {
    if (refused("getPlayInfo")) return SOUND_ERROR_NOT_PLAYING;
    if (!device) return SOUND_ERROR_NOT_INITIALIZED;
    replaceLostOutput();
    // What is heard now, not what was just mixed: the frames still buffered in the output
    // belong to rows the listener has not reached yet.
    int64_t frames = framesHeard();
    if (heardRetraceRunning)
        frames = std::min(frames, heardRetrace.nextFrame.load(std::memory_order_acquire) - 1);
    MixedRow heard = mixerRowAt(frames);
    playerInfo.position = heard.position;
    playerInfo.row = heard.row;
    *info = &playerInfo;
    return SOUND_OK;
}

SoundError stopRetraceTimer() {
    if (refused("stopRetraceTimer") || !mixerRetraceRunning()) return SOUND_ERROR_TIMER_NOT_RUNNING;
    stopRetraces();
    return SOUND_OK;
}

SoundError stopModule(ModuleImage*) {
    if (refused("stopModule") || !mixerPlaying()) return SOUND_ERROR_NOT_PLAYING;
    mixerStopModule();
    return SOUND_OK;
}

SoundError closeSound() {
    if (refused("closeSound")) return SOUND_ERROR_DEVICE_CLOSE;
    if (!device) return SOUND_ERROR_NOT_INITIALIZED;
    closeWhatWasStarted();
    return SOUND_OK;
}

void reportSoundError(SoundError code) { report("MIDAS Error: ", code); }
void reportCloseError(SoundError code) { report("FATAL MIDAS uninitialization failure: ", code); }

SoundSystemStatus soundSystemStatus() {
    return {device ? device->name : (detected ? detected->name : nullptr),
            device != nullptr,
            mixerPlaying(),
            mixerRetraceRunning(),
            registeredInstrumentCount(),
            allocatedBlockCount(),
            mixerFramesMixed(),
            framesHeard()};
}

void resetSoundSystem() {
    closeWhatWasStarted();
    refreshPeriod = 0;
    outputMode = 0;
    mixingRate = 0;
    playerInfo = PlayInfo{};
    resetModuleImage();
}

}  // namespace qf
