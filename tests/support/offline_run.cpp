// The whole show run in-process on the offline platform.
#include "tests/support/offline_run.h"

#include "platform/offline/offline_platform.h"
#include "show/frame_loop.h"
#include "show/run_program.h"

namespace qf {

int runShow(std::vector<std::string> args) { return runProgram(std::move(args)); }

std::function<int32_t()> passClock(int k) {
    return [k] { return virtualClock(framesDrawn, k); };
}

}  // namespace qf
