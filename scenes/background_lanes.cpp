// The sky and the sky under the floor eight cells at a time. Every branch of
// the cell tracers (map_tracers.h) becomes a select between the values of both ways, computed for
// every lane; every table read is a gather; every product, sum and shift is the same 32-bit one.
// The lanes of a row are its cells x .. x + 7, their rays the row start plus k column steps, which
// is what k additions give in 32-bit wrap-around.
#include "scenes/background_lanes.h"

#include "base/colour_cube.h"
#include "base/memory_plan.h"
#include "base/screen.h"
#include "content/tables.h"
#include "scenes/background.h"
#include "scenes/blend_mix.h"
#include "scenes/map_tracers.h"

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
constexpr int GATHER_BYTES = 4;  // a gather reads a 32-bit word where a byte is wanted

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

// ints[index] of a table of 32-bit entries.
LANES inline Lanes gatherInts(const int32_t* ints, Lanes index) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(ints), index, 4);
}

// bytes[index] of a block of `size` bytes. The word is read inside the block: at the last word
// for the last three bytes, shifted down to the byte wanted.
LANES inline Lanes gatherBytes(const uint8_t* bytes, Lanes index, int32_t size) {
    index = _mm256_max_epi32(index, _mm256_setzero_si256());
    Lanes at = _mm256_min_epi32(index, splat(size - GATHER_BYTES));
    Lanes word = _mm256_i32gather_epi32(reinterpret_cast<const int*>(bytes), at, 1);
    return bitAnd(_mm256_srlv_epi32(word, shl(sub(index, at), 3)), 0xFF);
}

// mix(row, colour): BlendTable row `row`, column `colour`.
LANES inline Lanes mix(Lanes row, Lanes colour) {
    return gatherBytes(BlendTable, add(shl(row, 8), colour), BLEND_TABLE_BYTES);
}

LANES inline Lanes applyFog(const DistanceFog& fog, Lanes d, Lanes colour) {
    Lanes steps = sar(sub(d, splat(fog.offset)), fog.shift);
    Lanes row = fog.direction > 0 ? add(splat(fog.baseRow), steps) : sub(splat(fog.baseRow), steps);
    return select(greater(d, splat(fog.threshold)), mix(row, colour), colour);
}

// texture[(u·128 + v + scroll) & 0x3FFF].
LANES inline Lanes texel(const uint8_t* texture, Lanes u, Lanes v, int32_t scroll) {
    Lanes index = bitAnd(add(add(shl(u, 7), v), splat(scroll)), TEXTURE_INDEX_MASK);
    return gatherBytes(texture, index, TEXTURE_BYTES);
}

LANES inline Lanes planeCoordinate(Lanes c, Lanes r, int shift) {
    return sar(mul(sar(c, FRACBITS), r), shift);
}

LANES inline Lanes cubeFaceCoordinate(Lanes c, Lanes r) {
    Lanes value = add(planeCoordinate(c, r, CUBE_FACE_SHIFT), splat(CUBE_FACE_CENTRE));
    Lanes bit7 = greater(bitAnd(value, 0x80), _mm256_setzero_si256());
    Lanes below = greater(_mm256_setzero_si256(), value);
    Lanes above = greater(value, splat(TEXTURE_MASK));
    // +1 below the face, −1 (all ones) above it: never both.
    Lanes fix = _mm256_or_si256(bitAnd(below, 1), above);
    return add(value, _mm256_and_si256(bit7, fix));
}

// The CubeMap faces as one block, face f at f·16384 (checked before the lanes run).
LANES inline Lanes cubeMap(Lanes rx, Lanes ry, Lanes rz, int16_t = 0) {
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
    Lanes index = add(add(shl(face, 14), shl(cubeFaceCoordinate(rowFrom, r), 7)),
                      cubeFaceCoordinate(columnFrom, r));
    return gatherBytes(CubeMap[0], index, CUBE_MAP_FACES * TEXTURE_BYTES);
}

LANES inline Lanes floorOverSky(Lanes rx, Lanes ry, Lanes rz, int16_t t) {
    Lanes sky = cubeMap(rx, ry, rz, t);
    Lanes down = greater(splat(-PLANE_LIMIT), ry);
    Lanes r = gatherInts(ReciprocalTable, sar(magnitude(ry), FRACBITS));
    Lanes u = bitAnd(planeCoordinate(rx, r, FLOOR_SHIFT), FLOOR_COORDINATE_MASK);
    Lanes v = bitAnd(planeCoordinate(rz, r, FLOOR_SHIFT), FLOOR_COORDINATE_MASK);
    const uint8_t* floor = TextureBank + FLOOR_TEXTURE_SLOT * TEXTURE_BYTES;
    Lanes c = applyFog(FOG_BLACK_FLOOR, r, texel(floor, v, u, t));
    return select(down, mix(sky, c), sky);
}

// Eight colours 0..255 into the eight cells at stride 2 from `cell`. The bytes between the
// cells belong to the other phases: the 16 bytes are read and written back with them unchanged.
// The last group of a row ends its 16 bytes at its own last cell, so that no store passes the
// row's last cell.
LANES inline void storeCells(uint8_t* cell, Lanes colours, bool lastOfRow) {
    __m128i words =
        _mm_packus_epi32(_mm256_castsi256_si128(colours), _mm256_extracti128_si256(colours, 1));
    uint8_t* at = lastOfRow ? cell - 1 : cell;
    __m128i keep = _mm_set1_epi16(lastOfRow ? 0x00FF : static_cast<int16_t>(0xFF00));
    if (lastOfRow) words = _mm_slli_epi16(words, 8);
    __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_or_si128(_mm_and_si128(old, keep), words));
}

using LaneTracer = Lanes (*)(Lanes rx, Lanes ry, Lanes rz, int16_t t);

template <LaneTracer trace>
LANES void traceRows(const ViewRays& rays, int16_t t, uint8_t* target) {
    const Lanes lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const Vec3 colStep = rays.colStep, rowStep = rays.rowStep;
    const Lanes laneX = mul(lane, splat(colStep.x)), laneY = mul(lane, splat(colStep.y)),
                laneZ = mul(lane, splat(colStep.z));
    const Lanes groupX = splat(wrapMul(colStep.x, LANE_COUNT)),
                groupY = splat(wrapMul(colStep.y, LANE_COUNT)),
                groupZ = splat(wrapMul(colStep.z, LANE_COUNT));
    Vec3 rowStart = rays.topLeft;
    for (int y = 0; y < GRID_HEIGHT; y++) {
        Lanes rx = add(splat(rowStart.x), laneX), ry = add(splat(rowStart.y), laneY),
              rz = add(splat(rowStart.z), laneZ);
        uint8_t* cell = target + y * GRID_ROW_STRIDE;
        for (int g = 0; g < GROUPS_PER_ROW; g++) {
            storeCells(cell, trace(rx, ry, rz, t), g == GROUPS_PER_ROW - 1);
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

// The lane tracer where the processor has the lanes and the cube map faces are one block, else
// the cell tracer.
template <auto cellTracer, LaneTracer laneTracer>
void traceEitherWay(const ViewRays& rays, Phase phase, int16_t t, uint8_t* target) {
    if (backgroundLanesAvailable() && cubeFacesInOneBlock())
        traceRows<laneTracer>(rays, t, target);
    else
        traceBackgroundWith<cellTracer>(rays, phase, t, target);
}

}  // namespace

bool backgroundLanesAvailable() {
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}

#define EITHER_WAY(cellTracer, laneTracer) \
    traceEitherWay<cellTracer, laneTracer>(rays, phase, t, target)

#else

bool backgroundLanesAvailable() { return false; }

#define EITHER_WAY(cellTracer, laneTracer) traceBackgroundWith<cellTracer>(rays, phase, t, target)

#endif

void traceCubeMapBackground(const ViewRays& rays, Phase phase, int16_t t, uint8_t* target) {
    EITHER_WAY(traceCubeMap, cubeMap);
}
void traceFloorOverSkyBackground(const ViewRays& rays, Phase phase, int16_t t, uint8_t* target) {
    EITHER_WAY(traceFloorOverSky, floorOverSky);
}

}  // namespace qf
