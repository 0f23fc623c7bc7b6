// map_tracers.h: the backgrounds of Part::CLOUD, Part::LIT_TORUS, Part::TABLE and
// Part::GREETINGS, which look their pictures up in precalculated maps (PerspectiveTable, the tunnel
// maps, the CubeMap) instead of intersecting planes. Rays are 16.16 as for the plane tracers; none
// of these divides per cell.
#pragma once

#include <cstdint>

#include "base/colour_cube.h"
#include "base/fixed.h"
#include "base/memory_plan.h"
#include "base/screen.h"
#include "content/tables.h"
#include "scenes/blend_mix.h"
#include "scenes/plane_lookup.h"

namespace qf {

// PerspectiveTable entries 60..259 serve the 200 screen rows, centred on row 100.
constexpr int PERSPECTIVE_ROW_OFFSET = 60;
constexpr int TUNNEL_MAP_CENTRE = 64;
constexpr int TUNNEL_RAY_SHIFT = 18;  // ray x and y in units of 4 cells of the tunnel map
constexpr int TUNNEL_DEPTH_SHIFT = 11;
constexpr int32_t TUNNEL_END_DEPTH = 768;  // beyond it the tunnel's far end shows white
constexpr int CUBE_FACE_CENTRE = 64;
constexpr int CUBE_FACE_SHIFT = 10;
constexpr int FLOOR_SHIFT = 10;
constexpr int FLOOR_COORDINATE_MASK = 255;  // u runs on into the next texture row
constexpr int FLOOR_TEXTURE_SLOT = 2;

enum CubeFace { FACE_BACK, FACE_FRONT, FACE_LEFT, FACE_RIGHT, FACE_DOWN, FACE_UP };

// The cloud part: the rotated ray's x and y, pulled toward the screen edges by the perspective
// factors of the cell's full-resolution column and row: a texture plane bent into a bulge.
inline uint8_t traceWarpedPlane(int32_t rx, int32_t ry, int x, int y, int phaseX, int phaseY,
                                int16_t t) {
    int32_t pc = PerspectiveTable[2 * x + phaseX];
    int32_t pr = PerspectiveTable[PERSPECTIVE_ROW_OFFSET + 2 * y + phaseY];
    auto warp = [pc, pr](int32_t c) {
        return (wrapMul(wrapMul(c >> FRACBITS, pc) >> FRACBITS, pr) >> FRACBITS) & TEXTURE_MASK;
    };
    int32_t u = warp(rx), v = warp(ry);
    return mix(texel(textureA, u, v, t), texel(textureB, v, u, 0));
}

// The lit torus part: the distance along the tunnel at which the ray meets its round wall, from the
// ray's cell in the tunnel maps; textureA slides along the tunnel, textureB turns around it. The
// ray's x and y stay below 256.0 (the map is 128 cells of 4 units).
inline uint8_t traceCircularTunnel(int32_t rx, int32_t ry, int32_t rz, int16_t t) {
    int32_t column = (rx >> TUNNEL_RAY_SHIFT) + TUNNEL_MAP_CENTRE;
    int32_t row = (ry >> TUNNEL_RAY_SHIFT) + TUNNEL_MAP_CENTRE;
    int32_t cell = row * TEXTURE_SIZE + column;
    int32_t d = TunnelDistanceMap[cell];
    int32_t angle = TunnelAngleMap[cell] & TEXTURE_MASK;
    int32_t depth = wrapMul(rz >> FRACBITS, ReciprocalTable[d]) >> TUNNEL_DEPTH_SHIFT;
    int32_t m = magnitude(depth);
    if (m >= TUNNEL_END_DEPTH) return CUBE_WHITE;
    int32_t along = depth & TEXTURE_MASK;
    uint8_t a = texel(textureA, angle, along, t);
    uint8_t b = texel(textureB, along, angle, -t * TEXTURE_SIZE);
    return applyFog(FOG_WHITE_TUNNEL, m, mix(a, b));
}

// A cube face coordinate 0..127 from a slope: the overshoots −1 and 128 fold back inside.
inline int32_t cubeFaceCoordinate(int32_t c, int32_t r) {
    int32_t value = planeCoordinate(c, r, CUBE_FACE_SHIFT) + CUBE_FACE_CENTRE;
    if (value & 0x80) value += value < 0 ? 1 : (value > TEXTURE_MASK ? -1 : 0);
    return value;
}

// The table and the greetings parts: the CubeMap face the ray points at, by its largest component
// (ties go to the x faces before the z faces, and to the y faces before both).
inline uint8_t traceCubeMap(int32_t rx, int32_t ry, int32_t rz) {
    int32_t ax = magnitude(rx), ay = magnitude(ry), az = magnitude(rz);
    int face;
    int32_t largest, rowFrom, columnFrom;
    if (az > ax && az > ay) {
        face = rz > 0 ? FACE_FRONT : FACE_BACK;
        largest = az, rowFrom = rx, columnFrom = ry;
    } else if (ax > ay) {
        face = rx > 0 ? FACE_RIGHT : FACE_LEFT;
        largest = ax, rowFrom = rz, columnFrom = ry;
    } else {
        face = ry > 0 ? FACE_UP : FACE_DOWN;
        largest = ay, rowFrom = rx, columnFrom = rz;
    }
    int32_t r = ReciprocalTable[largest >> FRACBITS];
    return CubeMap[face][cubeFaceCoordinate(rowFrom, r) * TEXTURE_SIZE +
                         cubeFaceCoordinate(columnFrom, r)];
}

// The greetings part: a textured floor laid half-transparent over the sky where the ray points down
// by more than the plane limit; its far part, darkened to black, dims the landscape.
inline uint8_t traceFloor(uint8_t sky, int32_t rx, int32_t ry, int32_t rz, int16_t t) {
    if (ry >= -PLANE_LIMIT) return sky;
    int32_t r = reciprocalOf(ry);
    int32_t u = planeCoordinate(rx, r, FLOOR_SHIFT) & FLOOR_COORDINATE_MASK;
    int32_t v = planeCoordinate(rz, r, FLOOR_SHIFT) & FLOOR_COORDINATE_MASK;
    const uint8_t* floor = TextureBank + FLOOR_TEXTURE_SLOT * TEXTURE_BYTES;
    return mix(sky, applyFog(FOG_BLACK_FLOOR, r, texel(floor, v, u, t)));
}

// The greetings part's background: the sky with the floor laid over it.
inline uint8_t traceFloorOverSky(int32_t rx, int32_t ry, int32_t rz, int16_t t) {
    return traceFloor(traceCubeMap(rx, ry, rz), rx, ry, rz, t);
}

}  // namespace qf
