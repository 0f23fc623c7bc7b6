// virtual_clock.h: the clock of a scripted run, tied to the pass instead of the time, so that
// a run draws the same frames however fast the machine is.
#pragma once

#include <cstdint>

namespace qf {

// clock() during pass n: floor(n·k / 1000) for k ≥ 0 (k thousandths of a clock tick a pass),
// so k = 260 gives 70 passes a virtual second.
constexpr int32_t virtualClock(int32_t pass, int k) {
    return static_cast<int32_t>(static_cast<int64_t>(pass) * k / 1000);
}

}  // namespace qf
