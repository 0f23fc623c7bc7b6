// grid.h: addressing the 160×100 drawing grid of the current phase, and the BlendTable rows
// the primitives shade through. Every write of the rasterizers goes through gridCell.
#pragma once

#include <algorithm>
#include <cstdint>

#include "base/colour_cube.h"
#include "base/memory_plan.h"
#include "base/phase.h"
#include "base/screen.h"

namespace qf {

constexpr int GRID_LAST_COLUMN = GRID_WIDTH - 1;  // 159
constexpr int GRID_LAST_ROW = GRID_HEIGHT - 1;    // 99
// Triangles stop short of the last grid row: rows run up to but not including this one.
constexpr int TRIANGLE_ROW_LIMIT = GRID_LAST_ROW;

// Cell (x, y) of the phase being drawn: one grid row is two screen rows, one column two bytes.
inline uint8_t* gridCell(int32_t x, int32_t y) {
    return renderTarget + GRID_ROW_STRIDE * y + GRID_COLUMN_STRIDE * x;
}

// Where the phase starts in a full-resolution 256-wide picture laid over the grid (a sprite,
// the font): phaseX + 256·phaseY.
inline int32_t phaseOffset() { return renderPhase.x + IMAGE_WIDTH * renderPhase.y; }

// Shading level k (0 black, 6 unchanged, 12 white) as BlendTable row 255 + k. Levels past
// either end of the ramp take its nearest row, so no level can read outside the table.
inline const uint8_t* shadingRow(int32_t level) {
    level = std::clamp(level, 0, BLEND_LEVELS - 1);
    return BlendTable + (BLEND_DIM_ROW + level) * BLEND_TABLE_COLUMNS;
}

}  // namespace qf
