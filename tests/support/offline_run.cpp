#include "tests/support/offline_run.h"

#include "show/frame_loop.h"
#include "show/run_program.h"

namespace qf {

int runShow(std::vector<std::string> args) { return runProgram(std::move(args)); }

std::function<int32_t()> passClock(int k) {
    return [k] { return static_cast<int32_t>((static_cast<int64_t>(framesDrawn) * k) / 1000); };
}

}  // namespace qf
