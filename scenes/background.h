// background.h: the per-cell stage of a frame. Every one of the 16,000 cells of the phase
// gets the colour of the part's tracer for its view ray; the rays advance by addition only.
#pragma once

#include <cstdint>

#include "scenes/view_rays.h"

namespace qf {

// Traces the background of part partIndex (0..7) into the grid at target (renderTarget).
void traceBackground(int partIndex, const ViewRays& rays, Phase phase, int16_t partTick,
                     uint8_t* target);

}  // namespace qf
