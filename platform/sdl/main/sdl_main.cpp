// The real-time show. SDL wants its window on the process's main thread, and the show must
// never wait for a window call: so the main thread keeps the window, and the show runs on a
// thread of its own, resting only between the frames the window will show.
#include <pthread.h>

#include <exception>
#include <string>
#include <system_error>
#include <thread>

#include "base/platform.h"
#include "base/standard_output.h"
#include "platform/common/standard_streams.h"
#include "platform/common/system_services.h"
#include "platform/sdl/sdl_display_errors.h"
#include "platform/sdl/sdl_platform.h"
#include "show/run_program.h"

int main(int argc, char** argv) {
    using namespace qf;
    openStandardStreams();
    // Help and version are answered before anything starts: no window, no sound, no count.
    if (answerInformationSwitch(argc, argv)) return finishStandardOutput("quarterframe", 0);
    readSdlOptions(argc, argv);
    // Stop requests (Ctrl-C, SIGTERM, a closed console) stop the show as a key does; SDL must not
    // turn them into its own quit events (it would, once any of its subsystems is up).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    installStopRequests();
    installDisplayErrorHandlers();
    prepareConsole();

    startFramePacing();
    // Stopped by a request: say so in the exit status, as the shell would for a killed process.
    auto exitStatus = [](int status) {
        constexpr int SIGNAL_STATUS_BASE = 128;
        int signo = stopRequestSignal();
        return signo != 0 ? SIGNAL_STATUS_BASE + signo : status;
    };
    int status = 1;
    std::thread show;
    try {
        show = std::thread([&] {
            pthread_setname_np(pthread_self(), "qf-show");  // told apart from the window's
            try {
                status = runProgram(argc, argv);
            } catch (const std::exception& error) {
                platformSetTextMode();
                platformErrorWrite(std::string("quarterframe: ") + error.what() + "\n");
            }
            markShowFinished();
            // A display that never showed a frame may hold the main thread for good.
            if (displayGivenUp()) endWithoutDisplay(exitStatus(status));
        });
    } catch (const std::system_error& error) {
        // A process limit (ulimit -u) refuses the show its thread: one line, not an abort.
        platformErrorWrite(std::string("quarterframe: cannot start the show: ") + error.what() +
                           "\n");
        return 1;
    }
    runDisplayLoop();
    show.join();
    SDL_Quit();
    return exitStatus(status);
}
