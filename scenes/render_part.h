// render_part.h: one frame of one of the eight parts, drawn into one phase.
#pragma once

#include <cstdint>

#include "base/phase.h"

namespace qf {

// Draws part partIndex (by its low byte; past the parts, nothing) into phase, which becomes
// the phase being drawn.
void renderPart(uint16_t partTick, int16_t partIndex, int32_t musicRow, int32_t positionInPart,
                Phase phase);

// While true, renderPart draws nothing and keeps up only what later passes read of a pass: the
// texture pair, the mesh and its lights. For a capture's passes before its first frame: every
// pass draws every cell of its phase, so the frame buffer forgets them within one pass of each.
// Whoever sets it clears it again.
extern bool passUnseen;

// Back to program start: no texture pair copied yet.
void resetScenes();

}  // namespace qf
