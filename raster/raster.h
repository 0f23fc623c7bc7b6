// raster.h: the drawing primitives. All of them draw into the 160×100 grid of the current
// phase (renderTarget) and never write outside it.
#pragma once

#include <cstdint>

namespace qf {

// Textured, shaded triangle: five values per vertex (grid x, grid y, texture column u 0..127,
// TextureBank row v 0..511, light = 8 × level). Clockwise triangles are culled.
void drawTexturedTriangle(int32_t xA, int32_t yA, int32_t uA, int32_t vA, int32_t lightA,
                          int32_t xB, int32_t yB, int32_t uB, int32_t vB, int32_t lightB,
                          int32_t xC, int32_t yC, int32_t uC, int32_t vC, int32_t lightC);
// One row of it; u, v and light at the two ends are 16.16.
void drawTexturedSpan(int32_t xLeft, int32_t xRight, int32_t y, int32_t uLeft, int32_t uRight,
                      int32_t vLeft, int32_t vRight, int32_t lightLeft, int32_t lightRight);

// See-through triangle: each covered cell passes through BlendTable row 255 + level.
void drawBlendedTriangle(int32_t xA, int32_t yA, int32_t levelA, int32_t xB, int32_t yB,
                         int32_t levelB, int32_t xC, int32_t yC, int32_t levelC);
void drawBlendedSpan(int32_t xLeft, int32_t xRight, int32_t y, int32_t levelLeft,
                     int32_t levelRight);

// A 256×64 image over 128×32 grid cells, source 0 transparent, others averaged in.
void drawSprite(int16_t x, int16_t y, const uint8_t* image);
// One 8×8-cell glyph of fontImage (glyph = character − 32).
void drawGlyph(int16_t x, int16_t y, uint8_t glyph);
// A printf-style line of glyphs; x < 0 centres it on the grid. Text that is data, not a
// format, goes through "%s".
void drawText(int16_t x, int16_t y, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Brightens a disc of cells by one step; (x, y) its centre, size its diameter.
void drawGlow(int16_t x, int16_t y, int16_t size);

}  // namespace qf
