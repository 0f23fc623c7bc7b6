// sdl_driver_guard.h: a GL driver that runs out of memory or threads while it makes the
// renderer may crash inside itself (seen with the software driver under ulimit -v). While a
// guard lives, such a crash ends the show as a refused renderer does: one line and exit 1,
// instead of a core dump the viewer cannot act on.
#pragma once

#include <csignal>

namespace qf {

// Whether a guard lives now: an X error then is the driver's, refused what it asked for.
bool driverGuarded();

class DriverCrashGuard {
public:
    DriverCrashGuard();
    ~DriverCrashGuard();
    DriverCrashGuard(const DriverCrashGuard&) = delete;
    DriverCrashGuard& operator=(const DriverCrashGuard&) = delete;

private:
    struct sigaction previousSegv_ {};
    struct sigaction previousBus_ {};
};

}  // namespace qf
