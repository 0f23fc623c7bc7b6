// render_part.h: one frame of one of the eight parts, drawn into one phase.
#pragma once

#include <cstdint>

#include "base/phase.h"

namespace qf {

// Draws part partIndex (by its low byte; past the parts, nothing) into phase, which becomes
// the phase being drawn.
void renderPart(uint16_t partTick, int16_t partIndex, int32_t musicRow, int32_t positionInPart,
                Phase phase);

// The unseen lead-in of a capture: the next `passes` calls of renderPart draw nothing and keep
// up only what later passes read of a pass (the texture pair, the mesh and its lights). For
// the passes before its first frame: every pass draws every cell of its phase, so the frame
// buffer forgets them within one pass of each. resetScenes ends a lead-in left over.
void leaveNextPassesUnseen(int64_t passes);

// For a show that starts at partIndex rather than at part 0: leaves behind what the parts
// before it leave for the later ones. Building the table's mesh loads its picture over half of
// TextureBank slot 0, which every later use of slot 0 shows.
void skipPartsBefore(int16_t partIndex);

// Back to program start: no texture pair copied yet.
void resetScenes();

}  // namespace qf
