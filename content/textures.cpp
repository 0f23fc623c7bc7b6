// The procedural textures: height fields, tiled, shaded and blended.
#include "content/textures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/colour_cube.h"
#include "base/memory_plan.h"
#include "content/random.h"
#include "content/tables.h"

namespace qf {

namespace {

// Builds each texture in two stages: a tiling height field in the target, then a finishing rule
// that turns it into colours or reshapes the heights. The four-tone and grey rules combine the new
// field in textureB with whatever textureA holds, so a height texture has to be generated there
// first. The coloured and grey rules also read SinTable, which must be filled beforehand. All
// randomness comes from the one shared generator, so an added, dropped or reordered draw changes
// every random choice after it.
constexpr int SEED_SPACING = 16;  // one random seed height every 16 texels
constexpr int HEIGHT_MAX = 255;
constexpr int HEIGHT_MID = 127;      // the heights above it count as "high"
constexpr int FULL = 128;            // full intensity for ditherColour
constexpr int RED_DITHER_STEP = 19;  // 128 / 19 rounds to the 7 red levels
constexpr int GREEN_BLUE_DITHER_STEP = 22;

constexpr int WAVE_HALF_WIDTH = 5;  // the wavy line is 9 texels wide
constexpr int WAVE_GAIN = 16;
constexpr int SPOT_COUNT = 10;
constexpr int SPOT_RADIUS = 5;
constexpr int SPOT_MARGIN = 4;  // centres 4..123: the 8×8 window stays inside the Texture
constexpr int SPOT_RANGE = TEXTURE_SIZE - 2 * SPOT_MARGIN;

// value·scale / 32768 for a fresh draw: an even choice of 0..scale−1.
int drawBelow(int scale) { return nextRandom() * scale / RANDOM_RANGE; }

// Rounds up with a chance of about remainder / step, so the average over many texels keeps the
// true shade: 128 with step 19 is level 6, raised to 7 about 14 times in 19. A remainder of 0
// never rounds up but still uses a draw.
int ditherComponent(int value, int step) {
    int level = value / step;
    if (drawBelow(step) < value % step) level++;
    return level;
}

uint8_t& texel(uint8_t* t, int y, int x) { return t[y * TEXTURE_SIZE + x]; }

// Seeds the coarse grid, then halves the spacing from 16 down to 2, filling the midpoints between
// known heights. Each texel is written once after the clearing and costs one draw, 16384 in all,
// before the field is stretched to its full range.
void fillHeights(uint8_t* t) {
    std::memset(t, 0, TEXTURE_BYTES);
    for (int y = 0; y < TEXTURE_SIZE; y += SEED_SPACING)
        for (int x = 0; x < TEXTURE_SIZE; x += SEED_SPACING) texel(t, y, x) = drawBelow(256);

    for (int s = SEED_SPACING; s > 1; s /= 2) {
        int h = s / 2;
        auto displaced = [s](int mean) {
            // Noise runs from −2s to 2s, so it shrinks with the grid: ±32 at spacing 16, ±4 at
            // spacing 2.
            int noise = nextRandom() * (4 * s + 1) / RANDOM_RANGE - 2 * s;
            return static_cast<uint8_t>(std::clamp(mean + noise, 0, HEIGHT_MAX));
        };
        for (int y = 0; y < TEXTURE_SIZE; y += s) {
            int y2 = (y + s) & TEXTURE_MASK;  // wrapping here is what makes the Texture tile
            for (int x = 0; x < TEXTURE_SIZE; x += s) {
                int x2 = (x + s) & TEXTURE_MASK;
                // The corners lie on multiples of s and the writes below fall h away from them, so
                // no cell disturbs the corners of another in the same pass.
                int a = texel(t, y, x), b = texel(t, y, x2);
                int c = texel(t, y2, x), d = texel(t, y2, x2);
                texel(t, y, x + h) = displaced((a + b) / 2);
                texel(t, y + h, x) = displaced((a + c) / 2);
                texel(t, y + h, x + h) = displaced((a + b + c + d) / 4);
            }
        }
    }
    normaliseHeights(t);
}

// Types 0 and 1: two colour ramps meeting in the dark middle heights.
void finishColoured(uint8_t* t, int type) {
    for (int y = 0; y < TEXTURE_SIZE; y++) {
        for (int x = 0; x < TEXTURE_SIZE; x++) {
            int h = texel(t, y, x);
            int r, g, b;
            if (h < FULL) {
                // Squaring makes the second component fade faster towards the middle: height 28
                // gives 100 and 78, height 78 gives 50 and only 19.
                int low = FULL - h, lowSquared = low * low / FULL;
                r = low;
                g = type == TEXTURE_WARM ? lowSquared : 0;
                b = type == TEXTURE_WARM ? 0 : lowSquared;
            } else {
                int high = h - HEIGHT_MID, highSquared = high * high / FULL;
                r = highSquared;
                g = type == TEXTURE_WARM ? highSquared : high;
                b = type == TEXTURE_WARM ? high : highSquared;
            }
            // The doubled row makes one full turn over 128 rows, so the line meets itself when the
            // texture tiles. It sways about 20 columns around column 64.
            int d = std::abs(SinTable[(2 * y) & SIN_TABLE_MASK] / 3 + 64 - x);
            if (d < WAVE_HALF_WIDTH) {
                int wave = (WAVE_HALF_WIDTH - d) * WAVE_GAIN;
                g += wave;
                if (type == TEXTURE_VIVID) r += wave;
            }
            texel(t, y, x) = ditherColour(r, g, b);
        }
    }
    for (int spot = 0; spot < SPOT_COUNT; spot++) {
        int cx = drawBelow(SPOT_RANGE) + SPOT_MARGIN;
        int cy = drawBelow(SPOT_RANGE) + SPOT_MARGIN;
        for (int y = cy - 4; y < cy + 4; y++) {
            for (int x = cx - 4; x < cx + 4; x++) {
                int dist = static_cast<int>(std::sqrt((cy - y) * (cy - y) + (cx - x) * (cx - x)));
                if (dist >= SPOT_RADIUS) continue;
                // The texel already holds a cube index, so the spot adds whole levels, 5 at the
                // centre down to 1 at the rim. Overlapping spots add up until a component reaches
                // its top level.
                int v = texel(t, y, x), add = SPOT_RADIUS - dist;
                texel(t, y, x) = cubeColour(std::min(cubeRed(v) + add, CUBE_RED_LEVELS - 1),
                                            std::min(cubeGreen(v) + add, CUBE_GREEN_LEVELS - 1),
                                            std::min(cubeBlue(v) + add, CUBE_BLUE_LEVELS - 1));
            }
        }
    }
}

// |a − 127|·|b − 127| / 64: bright where both fields are far from their middle height.
int crossedHeights(int a, int b) {
    return (std::abs(a - HEIGHT_MID) * std::abs(b - HEIGHT_MID)) >> 6;
}

void finishFourTone() {
    for (std::size_t i = 0; i < TEXTURE_BYTES; i++) {
        int a = textureA[i], b = textureB[i];
        // The quadrant picks the hue and m the brightness. As m is 0 where either height is 127,
        // the hues meet in black. Heights 200 in textureA and 50 in textureB give quadrant 1, m =
        // 87, m2 = 59.
        int quadrant = (a > HEIGHT_MID ? 1 : 0) + (b > HEIGHT_MID ? 2 : 0);
        int m = crossedHeights(a, b);  // reaches 256 when both are 255
        int m2 = (m * m) >> 7;
        const struct { int r, g, b; } tone[4] = {{m, m2, 0}, {m2, m2, m}, {m, 0, m2}, {m2, m, m2}};
        textureB[i] = ditherColour(tone[quadrant].r, tone[quadrant].g, tone[quadrant].b);
    }
}

void finishBowl(uint8_t* t) {
    for (int y = 0; y < TEXTURE_SIZE; y++) {
        for (int x = 0; x < TEXTURE_SIZE; x++) {
            int e = std::max(std::abs(x - 64), std::abs(y - 64));
            // The halved height adds at most 127 and the edge at most 2·64, so the sum peaks at
            // 255. The lower clamp matters in the middle, where height 1 would become 0.
            texel(t, y, x) = std::clamp(texel(t, y, x) / 2 + 2 * e, 1, HEIGHT_MAX);
        }
    }
}

void finishGrey() {
    // Two heights of 255 give 256, which would wrap to 0 in the byte and turn the brightest texel
    // black.
    for (std::size_t i = 0; i < TEXTURE_BYTES; i++)
        textureB[i] = std::min(HEIGHT_MAX, crossedHeights(textureA[i], textureB[i]));
    for (std::size_t i = 0; i < TEXTURE_BYTES; i++) {
        // Only the rising quarter of the sine: a soft curve from black to near white.
        int w = std::clamp(2 * SinTable[textureB[i] >> 2], 0, FULL);
        textureB[i] = ditherColour(w, w, w);
    }
}

}  // namespace

// Separate statements fix the draw order as red, green, blue; calls nested as arguments would
// leave it to the compiler. The caps take in intensities above 128, which the wave and the
// four-tone rule produce.
uint8_t ditherColour(int16_t r, int16_t g, int16_t b) {
    int red = ditherComponent(r, RED_DITHER_STEP);
    int green = ditherComponent(g, GREEN_BLUE_DITHER_STEP);
    int blue = ditherComponent(b, GREEN_BLUE_DITHER_STEP);
    return cubeColour(std::min(red, CUBE_RED_LEVELS - 1), std::min(green, CUBE_GREEN_LEVELS - 1),
                      std::min(blue, CUBE_BLUE_LEVELS - 1));
}

void normaliseHeights(uint8_t* t) {
    int lowest = HEIGHT_MAX, highest = 0;
    for (std::size_t i = 0; i < TEXTURE_BYTES; i++) {
        lowest = std::min<int>(lowest, t[i]);
        highest = std::max<int>(highest, t[i]);
    }
    int range = highest - lowest;
    for (std::size_t i = 0; i < TEXTURE_BYTES; i++) {
        // With heights from 40 to 167, a height of 103 becomes 63·254 / 127 + 1 = 127. The test
        // for 0 guards the division.
        int v = range == 0 ? 1 : (t[i] - lowest) * 254 / range + 1;
        t[i] = static_cast<uint8_t>(std::clamp(v, 1, HEIGHT_MAX));
    }
}

// The low bit of the type picks the target, and the height field overwrites it before the finish
// runs. A type without a case keeps the plain normalised heights, as TEXTURE_HEIGHTS does.
int16_t generateTexture(int16_t type) {
    uint8_t* target = (type & 1) ? textureB : textureA;
    fillHeights(target);
    switch (type) {
    case TEXTURE_WARM:
    case TEXTURE_VIVID: finishColoured(target, type); break;
    case TEXTURE_FOUR_TONE: finishFourTone(); break;
    case TEXTURE_BOWL: finishBowl(target); break;
    case TEXTURE_GREY: finishGrey(); break;
    default: break;
    }
    return 0;
}

}  // namespace qf
