// The show's two switches, exact and case-sensitive.
#include "show/command_line.h"

#include <cstring>

#include "base/platform.h"

namespace qf {

uint8_t noSound;
uint8_t stereo;

void parseCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        // strcmp needs a real string, so null entries are passed over.
        if (!argv[i]) continue;
        if (std::strcmp(argv[i], "-nosound") == 0) {
            noSound = 1;
            platformConsoleWrite("nosound\n");
        }
        if (std::strcmp(argv[i], "-stereo") == 0) {
            stereo = 1;
            platformConsoleWrite("stereo\n");
        }
    }
}

// Parsing only ever sets the switches, so without this a second run in the same process would
// inherit those of the first.
void resetCommandLine() {
    noSound = 0;
    stereo = 0;
}

}  // namespace qf
