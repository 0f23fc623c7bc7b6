// The console is the terminal the show was started from. Each write is flushed at once, so
// that the progress count shows while it is being made.
#include <atomic>
#include <cstdio>

#include "base/platform.h"
#include "platform/common/system_services.h"
#include "platform/sdl/sdl_platform.h"

namespace qf {

namespace {
// The last byte written to standard output; a newline before anything was written.
std::atomic<char> lastConsoleByte{'\n'};
}  // namespace

void platformConsoleWrite(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    if (!text.empty()) lastConsoleByte.store(text.back());
}

void platformErrorWrite(std::string_view text) { writeErrorStream(text); }

void writeConsoleLine(std::string_view line) {
    if (lastConsoleByte.load() != '\n') platformConsoleWrite("\n");
    platformConsoleWrite(line);
    platformConsoleWrite("\n");
}

// The progress count ends with a carriage return, its line still open. The mode switch back to
// text cleared the screen on the machine the show was made for; on a terminal the least the
// show owes the next prompt is a line of its own. Written only to a terminal, so that the
// console's bytes stay as they are wherever they are kept.
void endConsoleLine() {
    if (lastConsoleByte.load() == '\n' || !consoleIsTerminal()) return;
    platformConsoleWrite("\n");
}

}  // namespace qf
