// viewer_options.h: the viewer's extras, for party and kiosk screens and for a look at one
// part. Off unless asked for: without them the show is the one it always was.
#pragma once

#include <cstdint>
#include <string>

namespace qf {

extern uint8_t loopShow;   // "-loop": at the end the show starts again instead of ending
extern int16_t firstPart;  // "-part N" (1..8) or "-part NAME": partIndex the show starts at

// Reads "-loop" and "-part VALUE" from argv[1..argc−1]. A bad or missing VALUE gives the
// one-line message why, and leaves the options as they were; "" when all is well.
std::string parseViewerOptions(int argc, char** argv);
void resetViewerOptions();

// The partIndex a "-part" value names: "1".."8" or a part's name; −1 for anything else.
int16_t partNamed(const char* value);

}  // namespace qf
