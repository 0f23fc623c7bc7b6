// command_line.h: the two switches, exact and case-sensitive; anything else is ignored.
#pragma once

#include <cstdint>

namespace qf {

extern uint8_t noSound;  // "-nosound": no sound system; time from the system clock
extern uint8_t stereo;   // "-stereo": leave the output mode to the sound device

// Reads argv[1..argc−1] (never the program name), printing one line per recognised switch.
void parseCommandLine(int argc, char** argv);
void resetCommandLine();

}  // namespace qf
