#include "core/program_exit.h"

#include "content/mesh.h"
#include "content/random.h"
#include "content/tables.h"
#include "core/command_line.h"
#include "core/frame_loop.h"
#include "core/memory_plan.h"
#include "core/start_up.h"
#include "display/colour_cube.h"
#include "display/vga.h"
#include "music/sound_system.h"
#include "platform/platform.h"
#include "scenes/render_part.h"

namespace {
// Every global of the show back to its value at program start, so that a process can run
// the show more than once (the tests, the capture tool's repeated runs).
void resetProgramState() {
    releaseMemoryPlan();
    resetCommandLine();
    resetTables();
    resetRandom();
    resetPalette();
    resetMesh();
    resetScenes();
    resetFrameLoop();
    resetSoundSystem();
    loadedModule = nullptr;
    videoMemory = nullptr;
}
}  // namespace

void exitProgram(int status) { throw ProgramExit{status}; }

int runProgram(int argc, char** argv) {
    resetProgramState();
    try {
        return demoMain(argc, argv);
    } catch (const ProgramExit& exit) {
        // Whatever ended the program, the terminal is usable again.
        platformSetTextMode();
        return exit.status;
    }
}
