// part_overlay.h: the last stage of a frame, what lies in front of everything: the credit
// names, the title picture and the sunset, or the greetings. What shows depends only on the
// part's overlay and the pattern (positionInPart).
#pragma once

#include <cstdint>

namespace qf {

constexpr int16_t CENTRED = -1;  // drawText's request to centre a line on the grid
constexpr int MAX_OVERLAY_LINES = 7;

struct OverlayLine {
    int16_t x, y;  // grid cell of the first glyph, x = CENTRED for a centred line
    const char* text;
};

// What lies in front of a part.
enum class Overlay : uint8_t {
    NONE,
    CREDITS,    // the two credit names, one pattern each
    PICTURES,   // the title picture, then the sunset
    GREETINGS,  // the greeting pages, two patterns each
};

// The lines of an overlay at a pattern, in drawing order; returns how many.
int overlayLines(Overlay overlay, int32_t positionInPart, OverlayLine lines[MAX_OVERLAY_LINES]);
// The picture of PICTURES at a pattern (imageA, then imageB); nullptr for every other overlay.
const uint8_t* overlaySprite(Overlay overlay, int32_t positionInPart);

// Draws the overlay into the current phase.
void drawPartOverlay(Overlay overlay, int32_t positionInPart);

}  // namespace qf
