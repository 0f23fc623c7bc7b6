// The crash guard on a POSIX system: handlers for SIGSEGV and SIGBUS while it lives.
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

#include "platform/common/system_services.h"

namespace qf {

namespace {
constexpr int CRASHED_STATUS = 1;
const char* crashLine = nullptr;
std::atomic<bool> guarded{false};
struct sigaction previousSegv {};
struct sigaction previousBus {};

extern "C" void onCrash(int) {
    // Only what is safe in a handler: one write and the exit.
    if (crashLine) writeErrorStreamNow(crashLine, std::strlen(crashLine));
    _exit(CRASHED_STATUS);
}
}  // namespace

bool crashGuarded() { return guarded.load(std::memory_order_relaxed); }

CrashGuard::CrashGuard(const char* line) {
    crashLine = line;
    guarded.store(true, std::memory_order_relaxed);
    struct sigaction action {};
    action.sa_handler = onCrash;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, &previousSegv);
    sigaction(SIGBUS, &action, &previousBus);
}

CrashGuard::~CrashGuard() {
    sigaction(SIGSEGV, &previousSegv, nullptr);
    sigaction(SIGBUS, &previousBus, nullptr);
    guarded.store(false, std::memory_order_relaxed);
    crashLine = nullptr;
}

}  // namespace qf
