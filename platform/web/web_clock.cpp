// clock(): the page's monotonic clock in DOS clock ticks, or the pass's virtual reading.
#include <emscripten.h>

#include "base/platform.h"
#include "base/timing.h"
#include "platform/common/virtual_clock.h"
#include "platform/web/web_platform.h"

namespace qf {

namespace {
constexpr double CLOCK_TICKS_PER_MILLISECOND = CLOCK_RATE / 1000;
// Set before main: the clock reads 0 at program start.
const double programStart = emscripten_get_now();
}  // namespace

int32_t platformClock() {
    int k = webOptions().virtualClockRate;
    if (k >= 0) return virtualClock(currentPass(), k);
    return static_cast<int32_t>((emscripten_get_now() - programStart) *
                                CLOCK_TICKS_PER_MILLISECOND);
}

}  // namespace qf
