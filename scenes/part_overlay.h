// part_overlay.h: the last stage of a frame, what lies in front of everything: the credit
// names of part 0, the title sprite of part 1 and the greetings of part 7. What shows depends
// only on the part and the pattern (positionInPart).
#pragma once

#include <cstdint>

namespace qf {

constexpr int16_t CENTRED = -1;  // drawText's request to centre a line on the grid
constexpr int MAX_OVERLAY_LINES = 7;

struct OverlayLine {
    int16_t x, y;  // grid cell of the first glyph, x = CENTRED for a centred line
    const char* text;
};

// The lines of a part at a pattern, in drawing order; returns how many.
int overlayLines(int partIndex, int32_t positionInPart, OverlayLine lines[MAX_OVERLAY_LINES]);
// The sprite of part 1 at a pattern (imageA, then imageB); nullptr for every other part.
const uint8_t* overlaySprite(int partIndex, int32_t positionInPart);

// Draws the part's overlay into the current phase.
void drawPartOverlay(int partIndex, int32_t positionInPart);

}  // namespace qf
