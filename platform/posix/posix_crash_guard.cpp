// The crash guard on a POSIX system: handlers for SIGSEGV and SIGBUS while it lives.
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "platform/common/system_services.h"

namespace qf {

namespace {
constexpr int CRASHED_STATUS = 1;
const char* crashLine = nullptr;
struct sigaction previousSegv {};
struct sigaction previousBus {};

extern "C" void onCrash(int) {
    // Only what is safe in a handler: one write and the exit.
    if (crashLine) writeErrorStreamNow(crashLine, std::strlen(crashLine));
    _exit(CRASHED_STATUS);
}
}  // namespace

CrashGuard::CrashGuard(const char* line) {
    crashLine = line;
    struct sigaction action {};
    action.sa_handler = onCrash;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, &previousSegv);
    sigaction(SIGBUS, &action, &previousBus);
}

CrashGuard::~CrashGuard() {
    sigaction(SIGSEGV, &previousSegv, nullptr);
    sigaction(SIGBUS, &previousBus, nullptr);
    crashLine = nullptr;
}

}  // namespace qf
