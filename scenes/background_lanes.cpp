// The backgrounds eight cells at a time. A tracer is split in two: its arithmetic (the plane or
// face choice, the products and shifts, the texture indexes, the fog rows) runs on the eight
// cells of a group in 32-bit lanes, and its reads of the textures, maps and the BlendTable run
// cell by cell on what the lanes found. Gathers of single bytes cost more than the loads they
// replace: only the 32-bit tables the arithmetic needs (reciprocals, perspective factors) are
// gathered.
//
// The lanes compute what the cell tracers (plane_tracers.h, map_tracers.h) compute: every branch
// becomes a select or a marker the cell step tests, every product, sum and shift is the same
// 32-bit one, and the lanes of a row are its cells x .. x + 7 with the rays the row start plus
// k column steps, which is what k additions give in 32-bit wrap-around.
#include "scenes/background_lanes.h"

#include "base/colour_cube.h"
#include "base/memory_plan.h"
#include "base/screen.h"
#include "content/tables.h"
#include "scenes/background.h"
#include "scenes/blend_mix.h"
#include "scenes/map_tracers.h"
#include "scenes/plane_tracers.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QF_BACKGROUND_LANES 1
#include <immintrin.h>
#endif

namespace qf {

#ifdef QF_BACKGROUND_LANES

namespace {

// Only these functions use AVX2; everything else in the program stays plain x86-64.
#define LANES __attribute__((target("avx2")))

using Lanes = __m256i;
constexpr int LANE_COUNT = 8;
constexpr int GROUPS_PER_ROW = GRID_WIDTH / LANE_COUNT;  // 20
static_assert(GRID_WIDTH % LANE_COUNT == 0, "a grid row is whole groups of eight cells");

// Markers the lanes leave for the cell step: an index of −1 where nothing is read (no plane,
// the tunnel's far end, the sky above the floor), a fog offset of 0 where the colour is not
// fogged (a fog row, 255 or more, never starts at 0).
constexpr int32_t NOTHING_READ = -1;
constexpr int32_t NO_FOG = 0;

LANES inline Lanes splat(int32_t v) { return _mm256_set1_epi32(v); }
LANES inline Lanes add(Lanes a, Lanes b) { return _mm256_add_epi32(a, b); }
LANES inline Lanes sub(Lanes a, Lanes b) { return _mm256_sub_epi32(a, b); }
LANES inline Lanes mul(Lanes a, Lanes b) { return _mm256_mullo_epi32(a, b); }  // low 32 bits
LANES inline Lanes sar(Lanes a, int s) { return _mm256_sra_epi32(a, _mm_cvtsi32_si128(s)); }
LANES inline Lanes shl(Lanes a, int s) { return _mm256_sll_epi32(a, _mm_cvtsi32_si128(s)); }
LANES inline Lanes bitAnd(Lanes a, int32_t mask) { return _mm256_and_si256(a, splat(mask)); }
LANES inline Lanes magnitude(Lanes a) { return _mm256_abs_epi32(a); }
LANES inline Lanes greater(Lanes a, Lanes b) { return _mm256_cmpgt_epi32(a, b); }
// where ? a : b, lane by lane (where is all ones or all zeros per lane).
LANES inline Lanes select(Lanes where, Lanes a, Lanes b) { return _mm256_blendv_epi8(b, a, where); }
LANES inline Lanes orNothingRead(Lanes read, Lanes index) {
    return select(read, index, splat(NOTHING_READ));
}

// ints[index] of a table of 32-bit entries.
LANES inline Lanes gatherInts(const int32_t* ints, Lanes index) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(ints), index, 4);
}

// Where the colour passes through the fog's BlendTable row: the row's offset, or NO_FOG.
LANES inline Lanes fogOffset(const DistanceFog& fog, Lanes d) {
    Lanes steps = sar(sub(d, splat(fog.offset)), fog.shift);
    Lanes row = fog.direction > 0 ? add(splat(fog.baseRow), steps) : sub(splat(fog.baseRow), steps);
    return _mm256_and_si256(greater(d, splat(fog.threshold)), shl(row, 8));
}

// (u·128 + v + scroll) & 0x3FFF.
LANES inline Lanes textureIndex(Lanes u, Lanes v, int32_t scroll) {
    return bitAnd(add(add(shl(u, 7), v), splat(scroll)), TEXTURE_INDEX_MASK);
}

LANES inline Lanes planeCoordinate(Lanes c, Lanes r, int shift) {
    return sar(mul(sar(c, FRACBITS), r), shift);
}

// The blocks the cell step reads, fetched once per frame: the stores into the frame buffer
// cannot change them.
struct Blocks {
    const uint8_t* textureA;
    const uint8_t* textureB;
    const uint8_t* blend;
    const uint8_t* floor;
    const uint8_t* cube;  // the six faces as one block
};

inline uint8_t fogged(const Blocks& blocks, int32_t fogAt, uint8_t colour) {
    return fogAt == NO_FOG ? colour : blocks.blend[fogAt + colour];
}
inline uint8_t mixed(const Blocks& blocks, uint8_t a, uint8_t b) {
    return blocks.blend[a * BLEND_TABLE_COLUMNS + b];
}

// A tracer in two steps: lanes(rx, ry, rz, t, place, out) leaves VALUES numbers per cell, and
// cell(blocks, values, i) turns cell i's numbers into its colour; startRow(ray, colStep), where
// a tracer has it, reads ahead for a whole row.
using CellValues = int32_t[LANE_COUNT];

// Where a group is: the grid column of its first cell, its row and the phase.
struct CellPlace {
    int x, y;
    Phase phase;
};

// traceWarpedPlane: the two textures' indexes.
struct WarpedPlane {
    static constexpr bool READS_CUBE_MAP = false;
    static constexpr int VALUES = 2;
    LANES static void lanes(Lanes rx, Lanes ry, Lanes, int16_t t, CellPlace place,
                            Lanes out[VALUES]) {
        const Lanes lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        Lanes column = add(shl(add(splat(place.x), lane), 1), splat(place.phase.x));
        Lanes pc = gatherInts(PerspectiveTable, column);
        Lanes pr = splat(PerspectiveTable[PERSPECTIVE_ROW_OFFSET + 2 * place.y + place.phase.y]);
        auto warp = [pc, pr](Lanes c) LANES {
            return bitAnd(sar(mul(sar(mul(sar(c, FRACBITS), pc), FRACBITS), pr), FRACBITS),
                          TEXTURE_MASK);
        };
        Lanes u = warp(rx), v = warp(ry);
        out[0] = textureIndex(u, v, t);
        out[1] = textureIndex(v, u, 0);
    }
    static uint8_t cell(const Blocks& blocks, const CellValues values[VALUES], int i) {
        return mixed(blocks, blocks.textureA[values[0][i]], blocks.textureB[values[1][i]]);
    }
};

// The plane lookup of plane_lookup.h: `hit` all ones where the ray meets the pair.
struct PlaneHitLanes {
    Lanes hit, r, u, v;
};

template <PlanePair pair>
LANES inline PlaneHitLanes lookupPlanePair(Lanes rx, Lanes ry, Lanes rz, int shift) {
    Lanes yPair = pair == PlanePair::Y ? splat(-1) : _mm256_setzero_si256();
    if (pair == PlanePair::SMALLER) yPair = greater(magnitude(rx), magnitude(ry));
    if (pair == PlanePair::LARGER) yPair = greater(magnitude(ry), magnitude(rx));
    Lanes ck = select(yPair, ry, rx), cu = select(yPair, rx, ry);
    Lanes hit = _mm256_or_si256(greater(splat(-PLANE_LIMIT), ck), greater(ck, splat(PLANE_LIMIT)));
    Lanes r = gatherInts(ReciprocalTable, sar(magnitude(ck), FRACBITS));
    return {hit, r, bitAnd(planeCoordinate(cu, r, shift), TEXTURE_MASK),
            bitAnd(planeCoordinate(rz, r, shift), TEXTURE_MASK)};
}

// traceMixedPlanes: textureA's index (or nothing read), textureB's, the fog.
template <const PlaneScene& scene>
struct MixedPlanes {
    static constexpr bool READS_CUBE_MAP = false;
    static constexpr int VALUES = 3;
    LANES static void lanes(Lanes rx, Lanes ry, Lanes rz, int16_t t, CellPlace, Lanes out[VALUES]) {
        PlaneHitLanes hit = lookupPlanePair<scene.pair>(rx, ry, rz, scene.shift);
        out[0] = orNothingRead(hit.hit, textureIndex(hit.u, hit.v, t));
        out[1] = scene.second == SecondTexture::TRANSPOSED ? textureIndex(hit.v, hit.u, t)
                                                           : textureIndex(hit.u, hit.v, -t);
        out[2] = fogOffset(scene.fog, hit.r);
    }
    static uint8_t cell(const Blocks& blocks, const CellValues values[VALUES], int i) {
        if (values[0][i] == NOTHING_READ) return scene.noPlane;
        uint8_t colour =
            mixed(blocks, blocks.textureA[values[0][i]], blocks.textureB[values[1][i]]);
        return fogged(blocks, values[2][i], colour);
    }
};

// traceCrossedPlanes: per layer its texture's index (or nothing read) and its fog.
struct CrossedPlanes {
    static constexpr bool READS_CUBE_MAP = false;
    static constexpr int VALUES = 4;
    template <PlanePair pair>
    LANES static void layer(Lanes rx, Lanes ry, Lanes rz, int16_t t, Lanes out[2]) {
        PlaneHitLanes hit = lookupPlanePair<pair>(rx, ry, rz, WIDE_TEXELS);
        out[0] = orNothingRead(hit.hit, textureIndex(hit.u, hit.v, t));
        out[1] = fogOffset(FOG_BLACK_LAYER, hit.r);
    }
    LANES static void lanes(Lanes rx, Lanes ry, Lanes rz, int16_t t, CellPlace, Lanes out[VALUES]) {
        layer<PlanePair::Y>(rx, ry, rz, t, out);
        layer<PlanePair::X>(rx, ry, rz, t, out + 2);
    }
    static uint8_t layerColour(const Blocks& blocks, const uint8_t* texture, int32_t index,
                               int32_t fogAt) {
        return index == NOTHING_READ ? CUBE_BLACK : fogged(blocks, fogAt, texture[index]);
    }
    static uint8_t cell(const Blocks& blocks, const CellValues values[VALUES], int i) {
        return mixed(blocks, layerColour(blocks, blocks.textureA, values[0][i], values[1][i]),
                     layerColour(blocks, blocks.textureB, values[2][i], values[3][i]));
    }
};

// traceCircularTunnel: the map cells' angles and the reciprocals of their distances are read
// for the whole row first, cell by cell; textureA's index is nothing read at the far end.
struct CircularTunnel {
    static constexpr bool READS_CUBE_MAP = false;
    static constexpr int VALUES = 3;
    alignas(32) int32_t angles[GRID_WIDTH];
    alignas(32) int32_t reciprocals[GRID_WIDTH];
    void startRow(Vec3 ray, Vec3 colStep) {
        for (int x = 0; x < GRID_WIDTH; x++) {
            int32_t column = (ray.x >> TUNNEL_RAY_SHIFT) + TUNNEL_MAP_CENTRE;
            int32_t row = (ray.y >> TUNNEL_RAY_SHIFT) + TUNNEL_MAP_CENTRE;
            int32_t mapCell = row * TEXTURE_SIZE + column;
            angles[x] = TunnelAngleMap[mapCell] & TEXTURE_MASK;
            reciprocals[x] = ReciprocalTable[TunnelDistanceMap[mapCell]];
            ray.x = wrapAdd(ray.x, colStep.x);
            ray.y = wrapAdd(ray.y, colStep.y);
        }
    }
    LANES void lanes(Lanes, Lanes, Lanes rz, int16_t t, CellPlace place, Lanes out[VALUES]) {
        Lanes angle = _mm256_load_si256(reinterpret_cast<const Lanes*>(angles + place.x));
        Lanes r = _mm256_load_si256(reinterpret_cast<const Lanes*>(reciprocals + place.x));
        Lanes depth = sar(mul(sar(rz, FRACBITS), r), TUNNEL_DEPTH_SHIFT);
        Lanes m = magnitude(depth);
        Lanes along = bitAnd(depth, TEXTURE_MASK);
        Lanes nearEnd = greater(splat(TUNNEL_END_DEPTH), m);
        out[0] = orNothingRead(nearEnd, textureIndex(angle, along, t));
        out[1] = textureIndex(along, angle, -t * TEXTURE_SIZE);
        out[2] = fogOffset(FOG_WHITE_TUNNEL, m);
    }
    static uint8_t cell(const Blocks& blocks, const CellValues values[VALUES], int i) {
        if (values[0][i] == NOTHING_READ) return CUBE_WHITE;
        uint8_t colour =
            mixed(blocks, blocks.textureA[values[0][i]], blocks.textureB[values[1][i]]);
        return fogged(blocks, values[2][i], colour);
    }
};

LANES inline Lanes cubeFaceCoordinate(Lanes c, Lanes r) {
    Lanes value = add(planeCoordinate(c, r, CUBE_FACE_SHIFT), splat(CUBE_FACE_CENTRE));
    Lanes bit7 = greater(bitAnd(value, 0x80), _mm256_setzero_si256());
    Lanes below = greater(_mm256_setzero_si256(), value);
    Lanes above = greater(value, splat(TEXTURE_MASK));
    // +1 below the face, −1 (all ones) above it: never both.
    Lanes fix = _mm256_or_si256(bitAnd(below, 1), above);
    return add(value, _mm256_and_si256(bit7, fix));
}

// The index into the CubeMap faces as one block (face f at f·16384) of traceCubeMap's texel.
LANES inline Lanes cubeMapIndex(Lanes rx, Lanes ry, Lanes rz) {
    Lanes ax = magnitude(rx), ay = magnitude(ry), az = magnitude(rz);
    Lanes zero = _mm256_setzero_si256();
    Lanes onZ = _mm256_and_si256(greater(az, ax), greater(az, ay));
    Lanes onX = _mm256_andnot_si256(onZ, greater(ax, ay));
    Lanes onXorZ = _mm256_or_si256(onZ, onX);
    Lanes faceY = sub(splat(FACE_DOWN), greater(ry, zero));  // all ones is −1: one face on
    Lanes faceX = sub(splat(FACE_LEFT), greater(rx, zero));
    Lanes faceZ = sub(splat(FACE_BACK), greater(rz, zero));
    Lanes face = select(onZ, faceZ, select(onX, faceX, faceY));
    Lanes largest = select(onZ, az, select(onX, ax, ay));
    Lanes rowFrom = select(onX, rz, rx);
    Lanes columnFrom = select(onXorZ, ry, rz);
    Lanes r = gatherInts(ReciprocalTable, sar(largest, FRACBITS));
    return add(add(shl(face, 14), shl(cubeFaceCoordinate(rowFrom, r), 7)),
               cubeFaceCoordinate(columnFrom, r));
}

struct CubeMapSky {
    static constexpr bool READS_CUBE_MAP = true;
    static constexpr int VALUES = 1;
    LANES static void lanes(Lanes rx, Lanes ry, Lanes rz, int16_t, CellPlace, Lanes out[VALUES]) {
        out[0] = cubeMapIndex(rx, ry, rz);
    }
    static uint8_t cell(const Blocks& blocks, const CellValues values[VALUES], int i) {
        return blocks.cube[values[0][i]];
    }
};

// traceFloorOverSky: the sky's index, the floor's (or nothing read above it) and its fog.
struct FloorOverSky {
    static constexpr bool READS_CUBE_MAP = true;
    static constexpr int VALUES = 3;
    LANES static void lanes(Lanes rx, Lanes ry, Lanes rz, int16_t t, CellPlace, Lanes out[VALUES]) {
        out[0] = cubeMapIndex(rx, ry, rz);
        Lanes down = greater(splat(-PLANE_LIMIT), ry);
        Lanes r = gatherInts(ReciprocalTable, sar(magnitude(ry), FRACBITS));
        Lanes u = bitAnd(planeCoordinate(rx, r, FLOOR_SHIFT), FLOOR_COORDINATE_MASK);
        Lanes v = bitAnd(planeCoordinate(rz, r, FLOOR_SHIFT), FLOOR_COORDINATE_MASK);
        out[1] = orNothingRead(down, textureIndex(v, u, t));
        out[2] = fogOffset(FOG_BLACK_FLOOR, r);
    }
    static uint8_t cell(const Blocks& blocks, const CellValues values[VALUES], int i) {
        uint8_t sky = blocks.cube[values[0][i]];
        if (values[1][i] == NOTHING_READ) return sky;
        return mixed(blocks, sky, fogged(blocks, values[2][i], blocks.floor[values[1][i]]));
    }
};

template <typename Tracer>
LANES void traceRows(const ViewRays& rays, Phase phase, int16_t t, uint8_t* __restrict target) {
    const Blocks blocks{textureA, textureB, BlendTable,
                        TextureBank + FLOOR_TEXTURE_SLOT * TEXTURE_BYTES, CubeMap[0]};
    const Lanes lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const Vec3 colStep = rays.colStep, rowStep = rays.rowStep;
    const Lanes laneX = mul(lane, splat(colStep.x)), laneY = mul(lane, splat(colStep.y)),
                laneZ = mul(lane, splat(colStep.z));
    const Lanes groupX = splat(wrapMul(colStep.x, LANE_COUNT)),
                groupY = splat(wrapMul(colStep.y, LANE_COUNT)),
                groupZ = splat(wrapMul(colStep.z, LANE_COUNT));
    alignas(32) CellValues values[Tracer::VALUES];
    Tracer tracer;
    Vec3 rowStart = rays.topLeft;
    for (int y = 0; y < GRID_HEIGHT; y++) {
        Lanes rx = add(splat(rowStart.x), laneX), ry = add(splat(rowStart.y), laneY),
              rz = add(splat(rowStart.z), laneZ);
        if constexpr (requires { tracer.startRow(rowStart, colStep); })
            tracer.startRow(rowStart, colStep);
        uint8_t* cell = target + y * GRID_ROW_STRIDE;
        for (int g = 0; g < GROUPS_PER_ROW; g++) {
            Lanes out[Tracer::VALUES];
            tracer.lanes(rx, ry, rz, t, {g * LANE_COUNT, y, phase}, out);
            for (int k = 0; k < Tracer::VALUES; k++)
                _mm256_store_si256(reinterpret_cast<Lanes*>(values[k]), out[k]);
            for (int i = 0; i < LANE_COUNT; i++)
                cell[i * GRID_COLUMN_STRIDE] = tracer.cell(blocks, values, i);
            cell += LANE_COUNT * GRID_COLUMN_STRIDE;
            rx = add(rx, groupX);
            ry = add(ry, groupY);
            rz = add(rz, groupZ);
        }
        rowStart.x = wrapAdd(rowStart.x, rowStep.x);
        rowStart.y = wrapAdd(rowStart.y, rowStep.y);
        rowStart.z = wrapAdd(rowStart.z, rowStep.z);
    }
}

bool cubeFacesInOneBlock() {
    for (int f = 1; f < CUBE_MAP_FACES; f++)
        if (CubeMap[f] != CubeMap[0] + f * TEXTURE_BYTES) return false;
    return true;
}

// The lanes where the processor has them (and, for the sky, the cube map faces are one block),
// else the cell tracer.
template <auto cellTracer, typename Tracer>
void traceEitherWay(const ViewRays& rays, Phase phase, int16_t t, uint8_t* target) {
    if (backgroundLanesAvailable() && (!Tracer::READS_CUBE_MAP || cubeFacesInOneBlock()))
        traceRows<Tracer>(rays, phase, t, target);
    else
        traceBackgroundWith<cellTracer>(rays, phase, t, target);
}

}  // namespace

bool backgroundLanesAvailable() {
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}

#define EITHER_WAY(cellTracer, Tracer) traceEitherWay<cellTracer, Tracer>(rays, phase, t, target)

#else

bool backgroundLanesAvailable() { return false; }

#define EITHER_WAY(cellTracer, Tracer) traceBackgroundWith<cellTracer>(rays, phase, t, target)

#endif

void traceWarpedPlaneBackground(const ViewRays& rays, Phase phase, int16_t t, uint8_t* target) {
    EITHER_WAY(traceWarpedPlane, WarpedPlane);
}
void traceSideWallsBackground(const ViewRays& rays, Phase phase, int16_t t, uint8_t* target) {
    EITHER_WAY(traceSideWalls, MixedPlanes<SIDE_WALLS>);
}
void traceInvertedBoxBackground(const ViewRays& rays, Phase phase, int16_t t, uint8_t* target) {
    EITHER_WAY(traceInvertedBox, MixedPlanes<INVERTED_BOX_WALLS>);
}
void traceSquareTunnelBackground(const ViewRays& rays, Phase phase, int16_t t, uint8_t* target) {
    EITHER_WAY(traceSquareTunnel, MixedPlanes<SQUARE_TUNNEL>);
}
void traceCrossedPlanesBackground(const ViewRays& rays, Phase phase, int16_t t, uint8_t* target) {
    EITHER_WAY(traceCrossedPlanes, CrossedPlanes);
}
void traceCircularTunnelBackground(const ViewRays& rays, Phase phase, int16_t t, uint8_t* target) {
    EITHER_WAY(traceCircularTunnel, CircularTunnel);
}
void traceCubeMapBackground(const ViewRays& rays, Phase phase, int16_t t, uint8_t* target) {
    EITHER_WAY(traceCubeMap, CubeMapSky);
}
void traceFloorOverSkyBackground(const ViewRays& rays, Phase phase, int16_t t, uint8_t* target) {
    EITHER_WAY(traceFloorOverSky, FloorOverSky);
}

}  // namespace qf
