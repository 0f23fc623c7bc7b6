// sound_system.h: the sound system calls the show makes, each returning an error code
// (0 = success). A nonzero code goes to reportSoundError, which never returns.
#pragma once

#include <cstdint>

struct PlayInfo;
struct ModuleImage;

using SoundError = uint16_t;
constexpr SoundError SOUND_OK = 0;

constexpr int32_t SOUND_MIXING_RATE = 44100;
constexpr int OUTPUT_MODE_DEVICE_DEFAULT = 0;  // the Sound Device chooses
constexpr int OUTPUT_MODE_MONO = 1;

extern int32_t refreshPeriod;  // display refresh period, from measureRefreshPeriod
extern int outputMode;         // set by setSoundDefaults, adjusted for mono by the caller
extern int32_t mixingRate;

SoundError measureRefreshPeriod();
SoundError setSoundDefaults();
SoundError detectSoundDevice();
SoundError initSound();
SoundError playModule(ModuleImage* module, int extraChannels);
// Of the three callbacks (before, at and during each vertical retrace) the show gives the first.
SoundError startRetraceTimer(int32_t period, void (*beforeRetrace)(), void (*atRetrace)(),
                             void (*duringRetrace)());
// Points *info at the player's record of what is being heard now.
SoundError getPlayInfo(PlayInfo** info);
SoundError stopRetraceTimer();
SoundError stopModule(ModuleImage* module);
SoundError closeSound();

// Closes what was started, restores text mode, writes "MIDAS Error: " and the message to the
// error stream and ends the program with status 1.
[[noreturn]] void reportSoundError(SoundError code);
// The same for a failure inside closeSound: "FATAL MIDAS uninitialization failure: ".
[[noreturn]] void reportCloseError(SoundError code);

// Back to program start: nothing open, nothing playing.
void resetSoundSystem();
