// render_part.h: one frame of one of the eight parts, drawn into the current phase.
#pragma once

#include <cstdint>

namespace qf {

int renderPart(uint16_t partTick, int16_t partIndex, int32_t musicRow, int32_t positionInPart);

// Back to program start: no texture pair copied yet.
void resetScenes();

}  // namespace qf
