#include "base/program_exit.h"

void exitProgram(int status) { throw ProgramExit{status}; }
