// The landscape's cube map: the view in every direction from a point inside the height field.
#include "content/cube_map.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "base/colour_cube.h"
#include "base/fixed.h"
#include "base/memory_plan.h"
#include "base/platform.h"
#include "content/random.h"
#include "content/tables.h"

namespace qf {

// The rays are marched independently, but their colours draw from the one random generator in
// a fixed order. So the march (all the work) may run on any thread, in any order, while the
// colouring, the draws and the progress count run on the calling thread, ray after ray.

namespace {

constexpr int CUBE_ROWS = CUBE_MAP_FACES * CUBE_FACE_SIZE;

constexpr int32_t EYE_X = 64 << FRACBITS;  // the eye above texel (64, 64), at height 128
constexpr int32_t EYE_Y = 128 << FRACBITS;
constexpr int32_t EYE_Z = 64 << FRACBITS;
constexpr int AXIS_UNIT = 128;                // a direction component of 128 is one texel a step
constexpr int32_t STEP_ACROSS = 512;          // 128·512 = one texel in 16.16
constexpr int32_t STEP_UP = 1024;             // 128·1024 = two height units in 16.16
constexpr int REFINE_SHIFT = 4;               // step back by sixteenths
constexpr int FIELD_LAST = TEXTURE_SIZE - 1;  // the last texel has no right or lower neighbour
constexpr int GROUND_SHIFT = 13;              // eight ground texels per height-field cell
constexpr int SLOPE_LIMIT = 4;
constexpr int SEA_LEVEL = 128;  // ground below it turns green and dark
constexpr int SKY_SHADE_MAX = 6;
constexpr int HAZE_ABOVE = 128;  // sky over field heights above it is hazier
constexpr int HAZE_SHIFT = 5;
// No bilinear height of 8-bit texels lies above the highest texel, 255.
constexpr int32_t FIELD_TOP = 255 << FRACBITS;

enum RayKind : uint8_t { RAY_HIT, RAY_MISS_DOWN, RAY_MISS_UP };

// What the march found, everything the colouring needs without touching the height field.
struct RayOutcome {
    RayKind kind;
    uint8_t texel;   // hit: the ground colour; upward miss: the height under the sky point
    int8_t slope;    // hit: −4..4
    uint8_t amount;  // hit: depth below sea level (0 above it); upward miss: uprightness 0..64
};

struct Direction {
    int32_t x, y, z;
};

Direction rayDirection(int face, int row, int column) {
    int32_t u = truncToInt32((column - 63.5) * 2.0);  // odd, −127..127: never straight on
    int32_t v = truncToInt32((row - 63.5) * 2.0);
    switch (face) {
    case 0: return {v, u, -AXIS_UNIT};
    case 1: return {v, u, AXIS_UNIT};
    case 2: return {-AXIS_UNIT, u, v};
    case 3: return {AXIS_UNIT, u, v};
    case 4: return {v, -AXIS_UNIT, u};
    default: return {v, AXIS_UNIT, u};
    }
}

struct Sample {
    int32_t height;  // 16.16
    int32_t c00, c01, c10, c11;
};

// Bilinear height at (px, pz); false when the position has left the field.
bool sampleField(const uint8_t* field, int32_t px, int32_t pz, Sample& s) {
    int32_t ix = px >> FRACBITS, iz = pz >> FRACBITS;
    if (ix < 0 || iz < 0 || ix >= FIELD_LAST || iz >= FIELD_LAST) return false;
    const uint8_t* row = field + iz * TEXTURE_SIZE + ix;
    s.c00 = row[0];
    s.c01 = row[1];
    s.c10 = row[TEXTURE_SIZE];
    s.c11 = row[TEXTURE_SIZE + 1];
    int32_t fx = px & 0xFFFF, fz = pz & 0xFFFF;
    int32_t top = (s.c00 * (FRACUNIT - fx) + s.c01 * fx) >> FRACBITS;
    int32_t bottom = (s.c10 * (FRACUNIT - fx) + s.c11 * fx) >> FRACBITS;
    s.height = top * (FRACUNIT - fz) + bottom * fz;
    return true;
}

RayOutcome missUpward(Direction d, const uint8_t* field) {
    int32_t sx = d.x * AXIS_UNIT / d.y, sz = d.z * AXIS_UNIT / d.y;
    int32_t len = truncToInt32(std::sqrt(double(d.x * d.x + d.y * d.y + d.z * d.z)));
    int32_t upright = (d.y * ReciprocalTable[len]) >> 10;
    uint8_t under = field[(sz & TEXTURE_MASK) * TEXTURE_SIZE + (sx & TEXTURE_MASK)];
    return {RAY_MISS_UP, under, 0, static_cast<uint8_t>(upright)};
}

// Per field cell, the highest of the four texels a sample in it reads: no sample in the cell
// lies above it. Made from textureA before the rays are marched.
uint8_t CellCeiling[FIELD_LAST * FIELD_LAST];

void fillCellCeilings(const uint8_t* field) {
    for (int iz = 0; iz < FIELD_LAST; iz++)
        for (int ix = 0; ix < FIELD_LAST; ix++) {
            const uint8_t* row = field + iz * TEXTURE_SIZE + ix;
            CellCeiling[iz * FIELD_LAST + ix] =
                std::max({row[0], row[1], row[TEXTURE_SIZE], row[TEXTURE_SIZE + 1]});
        }
}

RayOutcome marchRay(Direction d, const uint8_t* field, const uint8_t* ground) {
    int32_t px = EYE_X, py = EYE_Y, pz = EYE_Z;
    Sample s{};
    int32_t h = 0;
    // The test compares the new height with the height sampled before the step.
    while (py > h && h >= 0) {
        // A rising ray above the highest ground can only climb on until it leaves the field,
        // which it may take thousands of steps to do near the zenith: the same miss, at once.
        if (d.y > 0 && py > FIELD_TOP) return missUpward(d, field);
        int32_t nextPy = wrapAdd(py, d.y * STEP_UP);
        int32_t ix = px >> FRACBITS, iz = pz >> FRACBITS;
        if (ix < 0 || iz < 0 || ix >= FIELD_LAST || iz >= FIELD_LAST)
            h = -1;
        else if (nextPy > CellCeiling[iz * FIELD_LAST + ix] << FRACBITS)
            h = 0;  // below the new height whatever the sample: the march goes on, as it would
        else
            h = sampleField(field, px, pz, s) ? s.height : -1;
        px = wrapAdd(px, d.x * STEP_ACROSS);
        py = nextPy;
        pz = wrapAdd(pz, d.z * STEP_ACROSS);
    }
    if (h < 0) return d.y <= 0 ? RayOutcome{RAY_MISS_DOWN, 0, 0, 0} : missUpward(d, field);

    // Back out of the ground in sixteenths of a step. A stepped-back position off the field
    // keeps the last sample taken inside it.
    while (py <= h) {
        px = wrapSub(px, d.x * (STEP_ACROSS >> REFINE_SHIFT));
        py = wrapSub(py, d.y * (STEP_UP >> REFINE_SHIFT));
        pz = wrapSub(pz, d.z * (STEP_ACROSS >> REFINE_SHIFT));
        if (!sampleField(field, px, pz, s)) break;
        h = s.height;
    }
    int slope = std::clamp((s.c10 + s.c11 - s.c00 - s.c01) >> 2, -SLOPE_LIMIT, SLOPE_LIMIT);
    uint8_t colour = ground[((pz >> GROUND_SHIFT) & TEXTURE_MASK) * TEXTURE_SIZE +
                            ((px >> GROUND_SHIFT) & TEXTURE_MASK)];
    int height = h >> FRACBITS;
    uint8_t depth = height < SEA_LEVEL ? static_cast<uint8_t>(SEA_LEVEL - height) : 0;
    return {RAY_HIT, colour, static_cast<int8_t>(slope), depth};
}

// 1 with probability remainder / scale.
int drawRoundUp(int scale, int remainder) {
    return nextRandom() * scale / RANDOM_RANGE < remainder ? 1 : 0;
}

uint8_t colourRay(const RayOutcome& ray) {
    switch (ray.kind) {
    case RAY_MISS_DOWN: return CUBE_WHITE;
    case RAY_MISS_UP: {
        int s = ray.amount;
        int shade = SKY_SHADE_MAX - (s >> 3) - drawRoundUp(8, s & 7);
        shade = std::clamp(shade, -SKY_SHADE_MAX, SKY_SHADE_MAX);
        // Full blue, dimmed near the zenith and paling to white at the horizon.
        uint8_t c = blendRows[BLEND_UNCHANGED_ROW + shade][CUBE_BLUE];
        if (ray.texel > HAZE_ABOVE)
            c = blendRows[BLEND_UNCHANGED_ROW - 1 + ((ray.texel - HAZE_ABOVE) >> HAZE_SHIFT)][c];
        return c;
    }
    default: {
        int colour = ray.texel;
        if (int depth = ray.amount) {
            int r = cubeRed(colour), g = cubeGreen(colour), b = cubeBlue(colour);
            r = std::max(0, r - (depth >> 4) - drawRoundUp(16, depth & 15));
            g = std::min(CUBE_GREEN_LEVELS - 1, g + (depth >> 4) + drawRoundUp(16, depth & 15));
            b = std::max(0, b - (depth >> 3) - drawRoundUp(8, depth & 7));
            colour = cubeColour(r, g, b);
        }
        return blendRows[BLEND_UNCHANGED_ROW + ray.slope][colour];
    }
    }
}

struct Progress {
    int32_t count = 0;
    long shown = 0;
    Progress() { platformConsoleWrite("\n0/100\r"); }
    // Before each ray: the percentage of rays started so far.
    void step() {
        long percent = count * 100L / CUBE_MAP_PIXELS;
        count++;
        if (percent == shown) return;
        shown = percent;
        char text[16];
        int n = std::snprintf(text, sizeof text, "%ld/100\r", percent);
        platformConsoleWrite({text, static_cast<std::size_t>(n)});
    }
};

void marchRow(int cubeRow, RayOutcome* out) {
    int face = cubeRow / CUBE_FACE_SIZE, row = cubeRow % CUBE_FACE_SIZE;
    for (int column = 0; column < CUBE_FACE_SIZE; column++)
        out[column] = marchRay(rayDirection(face, row, column), textureA, textureB);
}

// Which marched rows the colouring may read. A mutex and a condition variable rather than
// std::atomic::wait: a C++ library without futexes (MinGW's) falls back to a wait that can
// miss a wake-up and hang the precalculation.
class RowsMarched {
public:
    explicit RowsMarched(int rows) : marched_(static_cast<std::size_t>(rows), false) {}
    void mark(int row) {
        {
            std::lock_guard lock(mutex_);
            marched_[static_cast<std::size_t>(row)] = true;
        }
        changed_.notify_all();
    }
    bool marched(int row) {
        std::lock_guard lock(mutex_);
        return marched_[static_cast<std::size_t>(row)];
    }
    void waitFor(int row) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return marched_[static_cast<std::size_t>(row)]; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<bool> marched_;
};

void buildCubeMapParallel(int threads) {
    fillCellCeilings(textureA);
    std::vector<RayOutcome> outcomes(CUBE_MAP_PIXELS);
    RowsMarched rows(CUBE_ROWS);
    std::atomic<int> nextRow{0};
    // Rows are handed out in order, so the colouring below rarely waits.
    auto marchNext = [&] {
        int r = nextRow.fetch_add(1, std::memory_order_relaxed);
        if (r >= CUBE_ROWS) return false;
        marchRow(r, &outcomes[r * CUBE_FACE_SIZE]);
        rows.mark(r);
        return true;
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; t++) {
        try {
            workers.emplace_back([&] {
                while (marchNext()) {
                }
            });
        } catch (const std::system_error&) {
            break;  // fewer threads only means a slower march
        }
    }

    Progress progress;
    for (int r = 0; r < CUBE_ROWS; r++) {
        // The calling thread marches too, and only waits once every row is taken.
        while (!rows.marched(r))
            if (!marchNext()) rows.waitFor(r);
        uint8_t* face = CubeMap[r / CUBE_FACE_SIZE] + (r % CUBE_FACE_SIZE) * CUBE_FACE_SIZE;
        for (int column = 0; column < CUBE_FACE_SIZE; column++) {
            progress.step();
            face[column] = colourRay(outcomes[r * CUBE_FACE_SIZE + column]);
        }
    }
    for (auto& w : workers) w.join();
}

}  // namespace

void buildCubeMapSequential() {
    fillCellCeilings(textureA);
    Progress progress;
    for (int face = 0; face < CUBE_MAP_FACES; face++) {
        for (int row = 0; row < CUBE_FACE_SIZE; row++) {
            for (int column = 0; column < CUBE_FACE_SIZE; column++) {
                progress.step();
                RayOutcome ray = marchRay(rayDirection(face, row, column), textureA, textureB);
                CubeMap[face][row * CUBE_FACE_SIZE + column] = colourRay(ray);
            }
        }
    }
}

int buildCubeMap(int threads) {
    if (threads <= 0) threads = platformCoreCount();
    if (threads == 1)
        buildCubeMapSequential();
    else
        buildCubeMapParallel(threads);
    return 0;
}

}  // namespace qf
