// The whole life of the program, and the show inside it.
#include "show/run_program.h"

#include "base/argv.h"
#include "base/colour_cube.h"
#include "base/memory_plan.h"
#include "base/platform.h"
#include "base/program_exit.h"
#include "content/mesh.h"
#include "content/random.h"
#include "content/tables.h"
#include "display/palette.h"
#include "display/vga.h"
#include "music/sound_system.h"
#include "scenes/render_part.h"
#include "show/command_line.h"
#include "show/frame_loop.h"
#include "show/start_up.h"

namespace qf {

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

int runProgram(std::vector<std::string> args) {
    std::vector<char*> argv = argvOf(args);
    return runProgram(static_cast<int>(args.size()), argv.data());
}

}  // namespace qf
