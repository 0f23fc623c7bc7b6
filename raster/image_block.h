// image_block.h: laying a block of a full-resolution ImageBank picture over the grid.
#pragma once

#include <cstdint>

#include "base/screen.h"

namespace qf {

// One grid row covers two image rows and one grid column two image columns: the phase picks
// which of the four source pixels a cell shows.
constexpr int32_t IMAGE_ROW_PAIR_STRIDE = 2 * IMAGE_WIDTH;  // 512
constexpr int32_t IMAGE_COLUMN_PAIR_STRIDE = 2;

// Cells (x + c, y + r) for c < columns, r < rows take source[512·r + 2·c], where source
// already points at the block's first pixel of this phase. Source 0 is transparent; any
// other value s mixes in as BlendTable row s at the cell's old value. Cells off the grid are
// left out.
void blendImageBlock(int32_t x, int32_t y, const uint8_t* source, int32_t columns, int32_t rows);

}  // namespace qf
