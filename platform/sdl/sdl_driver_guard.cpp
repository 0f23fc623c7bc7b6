#include "platform/sdl/sdl_driver_guard.h"

#include <unistd.h>

#include <atomic>

#include "platform/sdl/sdl_display_errors.h"

namespace qf {

namespace {
constexpr char CRASH_LINE[] =
    "quarterframe: cannot open the display: the GL driver crashed while making the renderer "
    "(short of memory or threads?)\n";

std::atomic<bool> guarded{false};

extern "C" void onDriverCrash(int) {
    // Only what is safe in a handler: one write and the exit. The line goes to the error
    // stream itself, which is set aside while the driver is probed.
    ssize_t ignored = write(errorStreamDescriptor(), CRASH_LINE, sizeof CRASH_LINE - 1);
    (void)ignored;
    _exit(1);
}
}  // namespace

bool driverGuarded() { return guarded.load(std::memory_order_relaxed); }

DriverCrashGuard::DriverCrashGuard() {
    guarded.store(true, std::memory_order_relaxed);
    struct sigaction action {};
    action.sa_handler = onDriverCrash;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, &previousSegv_);
    sigaction(SIGBUS, &action, &previousBus_);
}

DriverCrashGuard::~DriverCrashGuard() {
    guarded.store(false, std::memory_order_relaxed);
    sigaction(SIGSEGV, &previousSegv_, nullptr);
    sigaction(SIGBUS, &previousBus_, nullptr);
}

}  // namespace qf
