// clock(): the monotonic wall clock, counted from program start in DOS clock ticks. It is wall
// time, not the processor time C's clock() counts: the show rests between refreshes, and a
// silent show timed by its own use of the processor would slow down as it rests.
#include <chrono>

#include "base/platform.h"
#include "base/timing.h"
#include "platform/sdl/sdl_platform.h"

namespace qf {

namespace {
using Clock = std::chrono::steady_clock;

// Set before main: the clock reads 0 at program start.
const Clock::time_point programStart = Clock::now();

constexpr long long NANOSECONDS_PER_TEN_SECONDS = 10'000'000'000LL;

long long ticksAt(Clock::time_point now) {
    long long elapsed =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now - programStart).count();
    // elapsed · 182 stays inside 64 bits for 16 years of running.
    return elapsed * CLOCK_TICKS_PER_TEN_SECONDS / NANOSECONDS_PER_TEN_SECONDS;
}
}  // namespace

int32_t platformClock() { return static_cast<int32_t>(ticksAt(Clock::now())); }

Clock::time_point nextClockChange() {
    long long next = ticksAt(Clock::now()) + 1;
    // The first nanosecond at which the reading is `next`: rounded up.
    long long nanos = (next * NANOSECONDS_PER_TEN_SECONDS + CLOCK_TICKS_PER_TEN_SECONDS - 1) /
                      CLOCK_TICKS_PER_TEN_SECONDS;
    return programStart + std::chrono::nanoseconds(nanos);
}

}  // namespace qf
