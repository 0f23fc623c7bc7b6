// blend_mix.h: the per-cell colour arithmetic shared by every background tracer: the BlendTable
// mix and the distance fog that walks a colour along its brightness rows.
#pragma once

#include <cstdint>

#include "base/colour_cube.h"
#include "base/memory_plan.h"

namespace qf {

// BlendTable row `row`, column `colour`: the halfway colour for rows 0..254, a brightness
// step for rows 255..267.
inline uint8_t mix(int row, uint8_t colour) {
    return BlendTable[row * BLEND_TABLE_COLUMNS + colour];
}

// Fog by a distance measure d (a reciprocal R or a tunnel depth): beyond `threshold` the colour
// passes through row baseRow + direction·((d − offset) >> shift).
struct DistanceFog {
    int32_t threshold;
    int baseRow;
    int direction;  // +1 brightens toward white, −1 darkens toward black
    int32_t offset;
    int shift;
};

inline uint8_t applyFog(const DistanceFog& fog, int32_t d, uint8_t colour) {
    if (d <= fog.threshold) return colour;
    return mix(fog.baseRow + fog.direction * ((d - fog.offset) >> fog.shift), colour);
}

// The fogs of the show. R is at most 6553, so no row leaves 255..267.
constexpr int FOG_DISTANCE_SHIFT = 10;  // one brightness step per 1024 of R
constexpr DistanceFog FOG_WHITE_WALLS{1024, BLEND_UNCHANGED_ROW, +1, 0, FOG_DISTANCE_SHIFT};
constexpr DistanceFog FOG_BLACK_BOX{2048, BLEND_UNCHANGED_ROW, -1, 1024, FOG_DISTANCE_SHIFT};
constexpr DistanceFog FOG_BLACK_LAYER{2048, BLEND_BRIGHTEN_ROW, -1, 0, FOG_DISTANCE_SHIFT};
constexpr DistanceFog FOG_BLACK_FLOOR{1024, BLEND_UNCHANGED_ROW, -1, 0, FOG_DISTANCE_SHIFT};
// The circular tunnel fogs by its depth m (0..767): one step per 128.
constexpr DistanceFog FOG_WHITE_TUNNEL{128, BLEND_UNCHANGED_ROW, +1, 0, 7};

}  // namespace qf
