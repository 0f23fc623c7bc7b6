// The console on a POSIX system: descriptors 1 and 2. While SDL probes, descriptor 2 points at
// /dev/null and the show's own lines go to the error stream through a copy of it.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <mutex>

#include "platform/common/system_services.h"

namespace qf {

namespace {
struct QuietProbes {
    std::mutex lock;
    int depth = 0;
    int errorStream = -1;  // the error stream itself, while quiet
};
QuietProbes quiet;
std::atomic<int> errorDescriptor{STDERR_FILENO};  // 2, or its copy while quiet
}  // namespace

void prepareConsole() {
    // The console is best effort: a reader that went away must not end the show.
    std::signal(SIGPIPE, SIG_IGN);
}

bool consoleIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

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

void writeErrorStream(std::string_view text) {
    std::lock_guard guard(quiet.lock);
    if (quiet.errorStream < 0) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
        return;
    }
    writeErrorStreamNow(text.data(), text.size());
}

void writeErrorStreamNow(const char* text, std::size_t length) {
    int fd = errorDescriptor.load();
    for (std::size_t done = 0; done < length;) {
        ssize_t written = write(fd, text + done, length - done);
        if (written <= 0) break;  // nothing more can be done about a lost error stream
        done += static_cast<std::size_t>(written);
    }
}

}  // namespace qf
