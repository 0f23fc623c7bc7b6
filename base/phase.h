// phase.h: which quarter of the screen's pixels a frame draws. Each pass draws one phase, so
// four passes refresh every pixel once; the frame loop picks it and every stage draws into it.
#pragma once

#include <cstdint>

namespace qf {

// Phases in a whole picture: after this many passes every pixel has been drawn once.
constexpr int PHASE_COUNT = 4;

// Grid cell (x, y) of phase p is pixel (2x + p.x, 2y + p.y).
struct Phase {
    int x, y;
};

// Phase from the two low bits of a frame count (framesDrawn): (0,0), (1,0), (0,1), (1,1).
constexpr Phase phaseOf(int32_t frames) { return {frames & 1, (frames >> 1) & 1}; }

extern Phase renderPhase;  // the phase being drawn; renderTarget points at its first pixel

// Makes phase the one being drawn: renderPhase, and renderTarget = frameBuffer + x + 320·y.
void setRenderPhase(Phase phase);

}  // namespace qf
