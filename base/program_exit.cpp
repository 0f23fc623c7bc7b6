// Ending the program with an exit status from anywhere inside it.
#include "base/program_exit.h"

namespace qf {

void exitProgram(int status) { throw ProgramExit{status}; }

}  // namespace qf
