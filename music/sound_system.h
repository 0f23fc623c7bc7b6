// sound_system.h: the sound system calls the show makes, each returning an error code
// (0 = success). A nonzero code goes to reportSoundError, which never returns.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/timing.h"

namespace qf {

struct PlayInfo;
struct ModuleImage;

using SoundError = uint16_t;
constexpr SoundError SOUND_OK = 0;

constexpr int OUTPUT_MODE_DEVICE_DEFAULT = 0;  // the sound device chooses
constexpr int OUTPUT_MODE_MONO = 1;
constexpr int OUTPUT_MODE_STEREO = 2;
constexpr int SAMPLE_TYPE_8BIT = 1;  // addInstrument's one sample type: 8-bit signed

extern int32_t refreshPeriod;  // display refresh period in nanoseconds, from measureRefreshPeriod
extern int outputMode;         // set by setSoundDefaults, adjusted for mono by the caller
extern int32_t mixingRate;

SoundError measureRefreshPeriod();
SoundError setSoundDefaults();
SoundError detectSoundDevice();
SoundError initSound();
SoundError playModule(ModuleImage* module);
// The same, starting at an order position other than the first (row 0 of it).
SoundError playModuleFrom(ModuleImage* module, int position);
// Calls beforeRetrace once per refresh period, on the audio clock: as the period's frames are
// heard from an output that plays on its own clock, as they are mixed for one that renders
// on demand.
SoundError startRetraceTimer(int32_t period, void (*beforeRetrace)());
// Points *info at the player's record of what is being heard now.
SoundError getPlayInfo(PlayInfo** info);
SoundError stopRetraceTimer();
SoundError stopModule(ModuleImage* module);
SoundError closeSound();

// The sound system's heap and the sound device's instruments, for the module loader.
SoundError soundAlloc(std::size_t size, void** pointer);
SoundError soundFree(void* pointer);
// Registers an 8-bit sample (sampleType 1); copySample 0 means the caller keeps the bytes alive.
SoundError addInstrument(const uint8_t* sample, int sampleType, uint16_t length, uint16_t loopStart,
                         uint16_t loopEnd, uint8_t volume, int looping, int copySample,
                         uint16_t* handle);
SoundError removeInstrument(uint16_t handle);

// Closes what was started, restores text mode, writes "MIDAS Error: " and the message to the
// error stream and ends the program with status 1.
[[noreturn]] void reportSoundError(SoundError code);
// The same for a failure inside closeSound: "FATAL MIDAS uninitialization failure: ".
[[noreturn]] void reportCloseError(SoundError code);
// Hands a failed call's code to reportSoundError.
inline void checkSound(SoundError code) {
    if (code != SOUND_OK) reportSoundError(code);
}

// What is open right now, for the capture tool and the tests.
struct SoundSystemStatus {
    const char* device;  // the sound device in use, nullptr before detection
    bool deviceOpen;
    bool playing;
    bool timerRunning;
    int instruments;  // registered instruments
    int blocks;       // soundAlloc blocks not yet freed
    int64_t
        framesMixed;  // audio frames the mixer has produced since initSound, kept after closeSound
    int64_t framesHeard;  // of those, the frames the device has played out
};
SoundSystemStatus soundSystemStatus();

// Back to program start: nothing open, nothing playing.
void resetSoundSystem();

}  // namespace qf
