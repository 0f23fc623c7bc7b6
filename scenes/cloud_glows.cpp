// The point cloud drawn as glows that pulse with the music's rows.
#include "base/fixed.h"
#include "base/screen.h"
#include "content/tables.h"
#include "raster/raster.h"
#include "scenes/object_pipeline.h"

namespace qf {

namespace {
constexpr int32_t GLOW_BASE = 1600;
constexpr int32_t GLOW_PULSE = 12;  // 844 at row 0 up to 2344 at row 32
}  // namespace

int32_t cloudGlowSize(int32_t musicRow, int32_t viewZ) {
    int16_t numerator =
        wrap16(GLOW_BASE - GLOW_PULSE * CosTable[(musicRow * ROWS_TO_ANGLE) & SIN_TABLE_MASK]);
    return numerator / (viewZ + PROJECTION_DISTANCE);
}

void drawCloudGlows(int32_t musicRow) {
    for (int i = 0; i < vertexCount; i++) {
        const MeshVertex& v = vertices[i];
        if (!inFront(v)) continue;
        int32_t size = cloudGlowSize(musicRow, v.viewZ);
        // Strict on both sides: a glow a whole size off the grid could not reach it.
        if (-size < v.screenX && v.screenX < size + GRID_WIDTH && -size < v.screenY &&
            v.screenY < size + GRID_HEIGHT) {
            drawGlow(wrap16(v.screenX), wrap16(v.screenY), wrap16(size));
            drawGlow(wrap16(v.screenX), wrap16(v.screenY), wrap16(size >> 1));
        }
    }
}

}  // namespace qf
