#include "tests/support/offline_run.h"

#include "core/frame_loop.h"
#include "core/program_exit.h"

int runShow(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return runProgram(static_cast<int>(args.size()), argv.data());
}

std::function<int32_t()> passClock(int k) {
    return [k] { return static_cast<int32_t>((static_cast<int64_t>(framesDrawn) * k) / 1000); };
}
