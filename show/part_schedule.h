// part_schedule.h: where the parts lie in the song, for the frame loop and for whoever runs the
// show and reads its pass records (musicTime, partIndex).
#pragma once

#include <cstdint>

#include "scenes/parts.h"

namespace qf {

constexpr int ROWS_PER_POSITION = 64;  // musicTime = position·64 + row
constexpr int POSITION_SHIFT = 6;
constexpr int ROW_MASK = ROWS_PER_POSITION - 1;

// Order position at which part k begins; entry 8 is where the show ends.
extern const int8_t PartSchedule[PART_COUNT + 1];

}  // namespace qf
