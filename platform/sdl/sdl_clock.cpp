// clock(): the monotonic wall clock, counted from program start in DOS clock ticks.
#include <chrono>

#include "base/platform.h"
#include "base/timing.h"

namespace qf {

namespace {
using Clock = std::chrono::steady_clock;

// Set before main: the clock reads 0 at program start.
const Clock::time_point programStart = Clock::now();

constexpr long long NANOSECONDS_PER_TEN_SECONDS = 10'000'000'000LL;
}  // namespace

int32_t platformClock() {
    long long elapsed =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - programStart).count();
    // elapsed · 182 stays inside 64 bits for 16 years of running.
    return static_cast<int32_t>(elapsed * CLOCK_TICKS_PER_TEN_SECONDS /
                                NANOSECONDS_PER_TEN_SECONDS);
}

}  // namespace qf
