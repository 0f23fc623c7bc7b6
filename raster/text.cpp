// text.cpp: glyphs of fontImage and printf-style lines of them.
#include <cstdarg>
#include <cstdio>

#include "base/memory_plan.h"
#include "raster/grid.h"
#include "raster/image_block.h"
#include "raster/raster.h"

namespace qf {

namespace {

// fontImage holds 16 × 4 glyphs of 16 × 16 pixels, 8 × 8 cells on the grid; glyph g shows
// character g + 32.
constexpr int GLYPH_COUNT = 64;
constexpr int GLYPHS_PER_ROW = 16;
constexpr int GLYPH_COLUMN_BITS = 4;
constexpr int32_t GLYPH_CELLS = 8;
constexpr uint8_t FIRST_CHARACTER = 32;
constexpr int TEXT_BUFFER_BYTES = 256;  // with its terminator

}  // namespace

void drawGlyph(int16_t x, int16_t y, uint8_t glyph) {
    if (glyph >= GLYPH_COUNT) return;  // the font has no such character
    int32_t gx = GLYPH_CELLS * (glyph & (GLYPHS_PER_ROW - 1));
    int32_t gy = GLYPH_CELLS * (glyph >> GLYPH_COLUMN_BITS);
    const uint8_t* origin =
        fontImage + IMAGE_ROW_PAIR_STRIDE * gy + IMAGE_COLUMN_PAIR_STRIDE * gx + phaseOffset();
    blendImageBlock(x, y, origin, GLYPH_CELLS, GLYPH_CELLS);
}

void drawText(int16_t x, int16_t y, const char* format, ...) {
    char text[TEXT_BUFFER_BYTES];
    va_list arguments;
    va_start(arguments, format);
    int formatted = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (formatted <= 0) return;
    // A longer text is cut to what the buffer holds.
    int32_t length = formatted < TEXT_BUFFER_BYTES ? formatted : TEXT_BUFFER_BYTES - 1;

    // Centred on the 160 columns by the length after formatting, every character 8 wide.
    int32_t column = x < 0 ? GRID_WIDTH / 2 - length * GLYPH_CELLS / 2 : x;
    for (int32_t i = 0; i < length; i++, column += GLYPH_CELLS) {
        if (column > GRID_LAST_COLUMN) break;  // the rest of the line is past the grid
        if (column <= -GLYPH_CELLS) continue;
        drawGlyph(static_cast<int16_t>(column), y, static_cast<uint8_t>(text[i] - FIRST_CHARACTER));
    }
}

}  // namespace qf
