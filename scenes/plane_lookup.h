// plane_lookup.h: where a view ray meets a pair of planes, in texture coordinates, with one
// table read and two multiplies: no division per cell.
//
// Rays are 16.16 with the screen 160 units ahead, so every component renderPart aims stays
// below 512.0 in magnitude, the length of ReciprocalTable.
#pragma once

#include <cstdint>

#include "base/fixed.h"
#include "base/screen.h"
#include "content/tables.h"

namespace qf {

constexpr int32_t PLANE_LIMIT = 655360;  // 10.0: a component within ±10 meets no plane

inline int32_t magnitude(int32_t c) { return c < 0 ? -c : c; }

// R = 65536 / (integer part of |c|): grows with the distance of the hit point.
inline int32_t reciprocalOf(int32_t c) { return ReciprocalTable[magnitude(c) >> FRACBITS]; }

// ((c >> 16) × R) >> shift: the slope c / |ck| in texels, 2^(16 − shift) texels per unit.
inline int32_t planeCoordinate(int32_t c, int32_t r, int shift) {
    return wrapMul(c >> FRACBITS, r) >> shift;
}

struct PlaneHit {
    int32_t r;  // 0: no hit
    int32_t u, v;
};

// The pair of planes perpendicular to the axis of ck; cu and cv give the row u and column v.
inline PlaneHit lookupPlane(int32_t ck, int32_t cu, int32_t cv, int shift) {
    if (ck >= -PLANE_LIMIT && ck <= PLANE_LIMIT) return {0, 0, 0};
    int32_t r = reciprocalOf(ck);
    return {r, planeCoordinate(cu, r, shift) & TEXTURE_MASK,
            planeCoordinate(cv, r, shift) & TEXTURE_MASK};
}

// Texel (row u, column v) of a Texture, scrolled by `scroll` texels through the whole Texture.
inline uint8_t texel(const uint8_t* texture, int32_t u, int32_t v, int32_t scroll) {
    return texture[(u * TEXTURE_SIZE + v + scroll) & TEXTURE_INDEX_MASK];
}

}  // namespace qf
