// Placeholder sound system: every call succeeds and nothing plays.
#include "music/sound_system.h"

#include "core/program_exit.h"
#include "display/vga.h"
#include "music/play_info.h"
#include "platform/platform.h"

int32_t refreshPeriod;
int outputMode;
int32_t mixingRate;

namespace {
PlayInfo silentInfo;
}

SoundError measureRefreshPeriod() { return SOUND_OK; }
SoundError setSoundDefaults() {
    outputMode = OUTPUT_MODE_DEVICE_DEFAULT;
    mixingRate = SOUND_MIXING_RATE;
    return SOUND_OK;
}
SoundError detectSoundDevice() { return SOUND_OK; }
SoundError initSound() { return SOUND_OK; }
SoundError playModule(ModuleImage*, int) { return SOUND_OK; }
SoundError startRetraceTimer(int32_t, void (*)(), void (*)(), void (*)()) { return SOUND_OK; }
SoundError getPlayInfo(PlayInfo** info) {
    *info = &silentInfo;
    return SOUND_OK;
}
SoundError stopRetraceTimer() { return SOUND_OK; }
SoundError stopModule(ModuleImage*) { return SOUND_OK; }
SoundError closeSound() { return SOUND_OK; }

void reportSoundError(SoundError) {
    setTextMode3();
    platformErrorWrite("MIDAS Error: unknown error\n");
    exitProgram(1);
}
void reportCloseError(SoundError) {
    setTextMode3();
    platformErrorWrite("FATAL MIDAS uninitialization failure: unknown error\n");
    exitProgram(1);
}
void resetSoundSystem() { silentInfo = PlayInfo{}; }
