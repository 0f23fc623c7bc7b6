// plane_tracers.h: the backgrounds of Part::TITLE to Part::CROSSED_PLANES, textured planes seen
// in perspective.
//
// One family: every member finds its plane with the shared lookup, mixes textureA and textureB
// through the BlendTable and fogs by the reciprocal R. The members differ only in the data of
// a PlaneScene, which is a template argument, so each member compiles to its own straight-line
// per-cell code with nothing left to decide at run time.
//
// Every tracer takes the 16.16 view ray (rx, ry, rz) and partTick, reads textureA, textureB,
// ReciprocalTable and the BlendTable, and returns one colour.
#pragma once

#include <cstdint>

#include "base/colour_cube.h"
#include "base/memory_plan.h"
#include "scenes/blend_mix.h"
#include "scenes/plane_lookup.h"

namespace qf {

// Which pair of planes a ray is looked up on.
enum class PlanePair {
    X,        // the walls, perpendicular to x
    Y,        // floor and ceiling, perpendicular to y
    SMALLER,  // the pair whose component is the smaller: the farther planes (x on a tie)
    LARGER,   // the pair whose component is the larger: the nearer planes (x on a tie)
};

// How textureB is read at the hit (row u, column v).
enum class SecondTexture {
    TRANSPOSED,  // row v, column u, scrolling with textureA
    REVERSED,    // row u, column v, scrolling the other way
};

struct PlaneScene {
    PlanePair pair;
    int shift;  // 11: 32 texels per unit of slope, 10: 64
    SecondTexture second;
    uint8_t noPlane;  // colour of a ray that meets no plane
    DistanceFog fog;
};

constexpr int WIDE_TEXELS = 11;
constexpr int FINE_TEXELS = 10;

constexpr PlaneScene SIDE_WALLS{PlanePair::X, WIDE_TEXELS, SecondTexture::TRANSPOSED, CUBE_WHITE,
                                FOG_WHITE_WALLS};
constexpr PlaneScene INVERTED_BOX_WALLS{PlanePair::SMALLER, WIDE_TEXELS, SecondTexture::REVERSED,
                                        CUBE_BLACK, FOG_BLACK_BOX};
constexpr PlaneScene SQUARE_TUNNEL{PlanePair::LARGER, FINE_TEXELS, SecondTexture::REVERSED,
                                   CUBE_WHITE, FOG_WHITE_WALLS};

template <PlanePair pair>
inline PlaneHit lookupPlanePair(int32_t rx, int32_t ry, int32_t rz, int shift) {
    bool yPair = pair == PlanePair::Y ||
                 (pair == PlanePair::SMALLER && magnitude(ry) < magnitude(rx)) ||
                 (pair == PlanePair::LARGER && magnitude(ry) > magnitude(rx));
    return yPair ? lookupPlane(ry, rx, rz, shift) : lookupPlane(rx, ry, rz, shift);
}

// One pair of planes with the two textures mixed on it.
template <const PlaneScene& scene>
inline uint8_t traceMixedPlanes(int32_t rx, int32_t ry, int32_t rz, int16_t t) {
    PlaneHit hit = lookupPlanePair<scene.pair>(rx, ry, rz, scene.shift);
    if (hit.r == 0) return scene.noPlane;
    uint8_t a = texel(textureA, hit.u, hit.v, t);
    uint8_t b = scene.second == SecondTexture::TRANSPOSED ? texel(textureB, hit.v, hit.u, t)
                                                          : texel(textureB, hit.u, hit.v, -t);
    return applyFog(scene.fog, hit.r, mix(a, b));
}

// One pair of planes with one texture, black where it meets nothing.
template <PlanePair pair>
inline uint8_t tracePlaneLayer(const uint8_t* texture, int32_t rx, int32_t ry, int32_t rz,
                               int16_t t) {
    PlaneHit hit = lookupPlanePair<pair>(rx, ry, rz, WIDE_TEXELS);
    if (hit.r == 0) return CUBE_BLACK;
    return applyFog(FOG_BLACK_LAYER, hit.r, texel(texture, hit.u, hit.v, t));
}

// The title part: the x pair, textureB transposed, brightening to white with distance.
inline uint8_t traceSideWalls(int32_t rx, int32_t ry, int32_t rz, int16_t t) {
    return traceMixedPlanes<SIDE_WALLS>(rx, ry, rz, t);
}
// The inverted box part: the farther pair, the textures scrolling apart, darkening to black.
inline uint8_t traceInvertedBox(int32_t rx, int32_t ry, int32_t rz, int16_t t) {
    return traceMixedPlanes<INVERTED_BOX_WALLS>(rx, ry, rz, t);
}
// The shadow torus part: the nearer pair (a square tunnel along z), finer texels, brightening.
inline uint8_t traceSquareTunnel(int32_t rx, int32_t ry, int32_t rz, int16_t t) {
    return traceMixedPlanes<SQUARE_TUNNEL>(rx, ry, rz, t);
}
// The crossed planes part: floor and ceiling from textureA, walls from textureB, seen through each
// other.
inline uint8_t traceCrossedPlanes(int32_t rx, int32_t ry, int32_t rz, int16_t t) {
    return mix(tracePlaneLayer<PlanePair::Y>(textureA, rx, ry, rz, t),
               tracePlaneLayer<PlanePair::X>(textureB, rx, ry, rz, t));
}

}  // namespace qf
