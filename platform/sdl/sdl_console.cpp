// The console is the terminal the show was started from. Each write is flushed at once, so
// that the progress count shows while it is being made.
#include <cstdio>

#include "base/platform.h"

namespace qf {

void platformConsoleWrite(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void platformErrorWrite(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace qf
