// The console is the terminal the show was started from. Each write is flushed at once, so
// that the progress count shows while it is being made.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "base/platform.h"
#include "platform/sdl/sdl_display_errors.h"
#include "platform/sdl/sdl_platform.h"

namespace qf {

namespace {
// The last byte written to standard output; a newline before anything was written.
std::atomic<char> lastConsoleByte{'\n'};

// While SDL probes, descriptor 2 points at /dev/null and the show's own lines go to the
// error stream through a copy of the descriptor it had.
struct QuietProbes {
    std::mutex lock;
    int depth = 0;
    int errorStream = -1;  // the error stream itself, while quiet
};
QuietProbes quiet;
std::atomic<int> errorDescriptor{STDERR_FILENO};
}  // namespace

int errorStreamDescriptor() { return errorDescriptor.load(); }

void beginQuietProbe() {
    std::lock_guard guard(quiet.lock);
    if (quiet.depth++ > 0) return;
    std::fflush(stderr);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    quiet.errorStream = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    // Without either there is no way to keep the stream apart: it stays as it is.
    if (null >= 0 && quiet.errorStream >= 0) {
        errorDescriptor.store(quiet.errorStream);
        dup2(null, STDERR_FILENO);
    }
    if (null >= 0) close(null);
}

void endQuietProbe() {
    std::lock_guard guard(quiet.lock);
    if (quiet.depth == 0 || --quiet.depth > 0) return;
    std::fflush(stderr);
    if (quiet.errorStream >= 0) {
        dup2(quiet.errorStream, STDERR_FILENO);
        errorDescriptor.store(STDERR_FILENO);
        close(quiet.errorStream);
    }
    quiet.errorStream = -1;
}

void platformConsoleWrite(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    if (!text.empty()) lastConsoleByte.store(text.back());
}

void platformErrorWrite(std::string_view text) {
    std::lock_guard guard(quiet.lock);
    if (quiet.errorStream < 0) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
        return;
    }
    for (std::size_t done = 0; done < text.size();) {
        ssize_t written = write(quiet.errorStream, text.data() + done, text.size() - done);
        if (written <= 0) break;  // nothing more can be done about a lost error stream
        done += static_cast<std::size_t>(written);
    }
}

// The progress count ends with a carriage return, its line still open. The mode switch back to
// text cleared the screen on the machine the show was made for; on a terminal the least the
// show owes the next prompt is a line of its own. Written only to a terminal, so that the
// console's bytes stay as they are wherever they are kept.
void endConsoleLine() {
    if (lastConsoleByte.load() == '\n' || !isatty(STDOUT_FILENO)) return;
    platformConsoleWrite("\n");
}

}  // namespace qf
