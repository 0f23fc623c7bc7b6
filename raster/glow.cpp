// glow.cpp: brightens a disc of cells by one colour step. The disc is cut out of the
// TunnelDistanceMap rather than computed, so a cell costs one table read and one comparison.
#include <algorithm>

#include "base/colour_cube.h"
#include "base/memory_plan.h"
#include "raster/grid.h"
#include "raster/raster.h"

namespace qf {

namespace {

// The distance map: 128 × 128 entries, each twice its distance from the centre (63.5, 63.5).
// A glow reads it every second entry around (64, 64).
constexpr int32_t MAP_SIZE = TEXTURE_SIZE;
constexpr int32_t MAP_SAMPLE_CENTRE = MAP_SIZE / 2;

// The k in 0..size whose sample 64 + 2k − size lies inside the map and whose grid position
// origin + k lies strictly above `lowest` and no further than `highest`. Samples past the
// map's edge (sizes of 64 and more) count as outside the disc.
struct SampleRange {
    int32_t first, last;
};
SampleRange sampleRange(int32_t size, int32_t origin, int32_t lowest, int32_t highest) {
    int32_t firstInMap = (size - MAP_SAMPLE_CENTRE + 1) >> 1;            // 2k − size ≥ −64
    int32_t lastInMap = (size + MAP_SIZE - 1 - MAP_SAMPLE_CENTRE) >> 1;  // 2k − size ≤ 63
    int32_t first = std::max({0, firstInMap, lowest + 1 - origin});
    int32_t last = std::min({size, lastInMap, highest - origin});
    return {first, last};
}

}  // namespace

void drawGlow(int16_t x, int16_t y, int16_t size) {
    int32_t half = size >> 1;
    // Strict at the low end: grid row 0 and column 0 are never brightened.
    SampleRange rows = sampleRange(size, y - half, 0, GRID_LAST_ROW);
    SampleRange columns = sampleRange(size, x - half, 0, GRID_LAST_COLUMN);
    const uint8_t* brighten = blendRows[BLEND_BRIGHTEN_ROW];
    for (int32_t k = rows.first; k <= rows.last; k++) {
        int32_t dy = 2 * k - size;
        const uint8_t* samples =
            TunnelDistanceMap + (MAP_SAMPLE_CENTRE + dy) * MAP_SIZE + MAP_SAMPLE_CENTRE;
        uint8_t* cell = gridCell(x - half + columns.first, y - half + k);
        for (int32_t j = columns.first; j <= columns.last; j++, cell += GRID_COLUMN_STRIDE) {
            int32_t dx = 2 * j - size;
            // Half the stored value is the distance in map steps; two steps make one cell.
            if ((samples[dx] >> 1) < size) *cell = brighten[*cell];
        }
    }
}

}  // namespace qf
