// capture_stretch.h: which stretch of the show a capture hands on. The show always runs from
// its start; the stretch runs from the first frame at or after both starts to the last before
// either end. Times are show ticks (70 a second, the timeline with music); positions are the
// song's order positions.
#pragma once

#include <cstdint>

#include "base/timing.h"

namespace qf {

constexpr int LAST_CAPTURE_POSITION = SHOW_END_POSITION - 1;
constexpr int64_t NO_END_TICK = INT64_MAX;

struct CaptureStretch {
    int fromPosition = 0, toPosition = LAST_CAPTURE_POSITION;
    int64_t fromTick = 0, toTick = NO_END_TICK;  // toTick: the first tick not captured
};

}  // namespace qf
