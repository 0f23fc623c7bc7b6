// The start-up sequence, from the command line to the first pass.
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

}  // namespace

void startMusic() {
    checkSound(measureRefreshPeriod());
    checkSound(setSoundDefaults());
    checkSound(detectSoundDevice());
    if (!stereo) outputMode = (outputMode & OUTPUT_MODE_KEEP_BITS) + OUTPUT_MODE_MONO;
    checkSound(initSound());
    loadedModule = loadModuleImage(embeddedModuleImage());
    checkSound(playModule(loadedModule));
    checkSound(startRetraceTimer(refreshPeriod, onRetrace));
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

// Start-up, in order; each step reads only what the steps before it wrote:
//   parseCommandLine     the switches
//   precalculate         blocks, tables, blend table, textures, images, cube map, tunnel maps
//   setVideoMode13h      the screen
//   fillPalette          the palette, uploaded all white
//   startMusic           unless "-nosound": sound system, module, playback, retrace timer
// and then the frame loop.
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
