// show_timeline.h: when the show reaches each order position, in capture ticks (1/70 s of
// show time with its music), read from the song itself before any capture runs, so that
// times on the command line can be checked and a progress line knows the whole length.
#pragma once

#include <cstdint>
#include <vector>

namespace qf {

// Entry p: the first tick at order position p, for p = 0 .. 48 (48: the show's end). Empty
// when the song cannot be read.
const std::vector<int64_t>& showPositionTicks();

// The tick at which the show ends (position 48 begins), or 0 when unknown.
int64_t showEndTick();

}  // namespace qf
