// run_program.h: the whole life of the program, and the show inside it.
#pragma once

#include <string>
#include <vector>

namespace qf {

// Resets every global to its program-start value, runs demoMain and returns the exit status
// (0 normal end, 1 failure).
int runProgram(int argc, char** argv);

// The same, with the arguments as strings (args[0] is the program name).
int runProgram(std::vector<std::string> args);

// The show itself: start-up, frame loop, shutdown. Returns 0.
int demoMain(int argc, char** argv);

}  // namespace qf
