// silent_show.h: the real show, silent, on the offline platform with a virtual clock, for the
// capture jobs that look at its frames.
#pragma once

#include <cstdint>
#include <functional>

#include "base/platform.h"
#include "base/timing.h"
#include "platform/common/dac.h"

namespace qf {

// The virtual clock's default rate: 0.26 clock ticks a pass, 70 passes a virtual second.
constexpr int DEFAULT_CLOCK_RATE = CLOCK_TICKS_PER_TEN_SECONDS * 100 / RETRACE_RATE;
static_assert(DEFAULT_CLOCK_RATE == 260);

// Runs the show with "-nosound"; every clock() reading of pass n is virtualClock(n, k) (pass 0
// being start-up and the reading before the loop). afterPass runs after each presented frame
// with what its pass recorded, and returns false to end the show there, as a key press would.
// Returns the exit status.
int runSilentShow(int k, const std::function<bool(const PassRecord&)>& afterPass);

// The DAC as last uploaded, 768 bytes; entry 255, never uploaded, as 0.
void copyUploadedDac(uint8_t out[DAC_BYTES]);

}  // namespace qf
