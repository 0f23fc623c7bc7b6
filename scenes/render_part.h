// render_part.h: one frame of one of the eight parts, drawn into one phase.
#pragma once

#include <cstdint>

#include "base/phase.h"

namespace qf {

// Draws part partIndex (by its low byte; past the parts, nothing) into phase, which becomes
// the phase being drawn.
void renderPart(uint16_t partTick, int16_t partIndex, int32_t musicRow, int32_t positionInPart,
                Phase phase);

// Back to program start: no texture pair copied yet.
void resetScenes();

}  // namespace qf
