// offline_run.h: running the whole show in-process on the offline platform.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace qf {

// Runs runProgram with these arguments (argv[0] included) and returns its exit status. The
// offline platform keeps whatever script the caller set before.
int runShow(std::vector<std::string> args);

// A clock for silent runs: during pass n every clock() reading is floor(n·k / 1000).
std::function<int32_t()> passClock(int k);

}  // namespace qf
