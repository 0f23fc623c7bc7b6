// A block of a full-resolution ImageBank picture laid over the grid.
#include "raster/image_block.h"

#include <algorithm>

#include "base/colour_cube.h"
#include "base/memory_plan.h"
#include "raster/grid.h"

namespace qf {

void blendImageBlock(int32_t x, int32_t y, const uint8_t* source, int32_t columns, int32_t rows) {
    // The callers keep their blocks on the grid; cutting here costs four comparisons per
    // block and keeps a misplaced one from writing outside the phase.
    int32_t firstColumn = std::max(0, -x), endColumn = std::min(columns, GRID_WIDTH - x);
    int32_t firstRow = std::max(0, -y), endRow = std::min(rows, GRID_HEIGHT - y);
    for (int32_t r = firstRow; r < endRow; r++) {
        const uint8_t* pixel =
            source + IMAGE_ROW_PAIR_STRIDE * r + IMAGE_COLUMN_PAIR_STRIDE * firstColumn;
        uint8_t* cell = gridCell(x + firstColumn, y + r);
        for (int32_t c = firstColumn; c < endColumn; c++) {
            uint8_t s = *pixel;
            if (s != 0) *cell = blendRows[s][*cell];
            pixel += IMAGE_COLUMN_PAIR_STRIDE;
            cell += GRID_COLUMN_STRIDE;
        }
    }
}

}  // namespace qf
