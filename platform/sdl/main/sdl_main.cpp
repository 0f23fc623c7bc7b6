// Placeholder real-time platform until the SDL layer lands.
#include <cstdio>
#include <cstdlib>

#include "core/program_exit.h"

int main(int argc, char** argv) { return runProgram(argc, argv); }
