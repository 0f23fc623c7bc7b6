#include "show/start_up.h"

#include "base/colour_cube.h"
#include "base/memory_plan.h"
#include "base/program_exit.h"
#include "content/tables.h"
#include "content/texture_bank.h"
#include "display/palette.h"
#include "display/vga.h"
#include "music/module_image.h"
#include "music/sound_system.h"
#include "show/command_line.h"
#include "show/frame_loop.h"

namespace qf {

ModuleImage* loadedModule;

namespace {
constexpr int OUTPUT_MODE_KEEP_BITS = 0x0C;

void check(SoundError error) {
    if (error != SOUND_OK) reportSoundError(error);
}
}  // namespace

void startMusic() {
    check(measureRefreshPeriod());
    check(setSoundDefaults());
    check(detectSoundDevice());
    if (!stereo) outputMode = (outputMode & OUTPUT_MODE_KEEP_BITS) + OUTPUT_MODE_MONO;
    check(initSound());
    loadedModule = loadModuleImage(embeddedModuleImage(), &modulePlayer);
    check(playModule(loadedModule, 0));
    check(startRetraceTimer(refreshPeriod, onRetrace, nullptr, nullptr));
}

void precalculateTables() {
    allocateDrawingBlocks();
    fillPerspectiveTable();
    allocateMapBlock();
    allocateImageBank();
    fillSinCosTables();
    fillReciprocalTable();
    fillBlendTable();
}

void precalculate(int cubeMapThreads) {
    precalculateTables();
    buildTextureBank(cubeMapThreads);
    fillTunnelMaps();
}

int demoMain(int argc, char** argv) {
    parseCommandLine(argc, argv);
    precalculate();
    setVideoMode13h();
    fillPalette();
    setPaletteFaded(FADE_WHITE);
    if (!noSound) startMusic();
    return runFrameLoop();
}

}  // namespace qf
