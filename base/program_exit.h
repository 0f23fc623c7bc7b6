// program_exit.h: ending the program with an exit status from anywhere inside it.
//
// The show ends the process from deep inside start-up (a block that cannot be allocated,
// a sound system error). Here that unwinds to runProgram instead of calling exit(), so the
// platform can restore the terminal and so tests can run the whole program in-process.
#pragma once

namespace qf {

struct ProgramExit {
    int status;
};

[[noreturn]] void exitProgram(int status);

}  // namespace qf
