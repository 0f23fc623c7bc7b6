// Unpacking the run-length one-bit pictures and shading them.
#include "content/packed_image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "PACKED_FONT.h"
#include "PACKED_IMAGE_A.h"
#include "PACKED_IMAGE_B.h"
#include "base/colour_cube.h"
#include "base/memory_plan.h"

namespace qf {

namespace {

constexpr int COVERAGE_FULL = 127;
constexpr int FONT_RIM_BELOW = 100;  // font pixels with less coverage are rim, lit brighter
constexpr int FONT_RIM_LIGHT = 104;
constexpr int FONT_INTERIOR_LIGHT = 80;
constexpr int RELIEF_FLAT = 64;  // a pixel as covered as its upper neighbours: unchanged
constexpr int LIGHT_MAX = 127;
constexpr int IMAGE_ROW_MASK = IMAGE_HEIGHT - 1;
constexpr int IMAGE_COLUMN_MASK = IMAGE_WIDTH - 1;

}  // namespace

void unpackBitmap(const uint8_t* data, std::size_t length, uint8_t* bitmap) {
    std::memset(bitmap, 0, IMAGE_BYTES);
    std::size_t out = 0;
    for (std::size_t i = 0; i < length && out < IMAGE_BYTES; i++) {
        std::size_t set = std::min<std::size_t>(data[i] >> 4, IMAGE_BYTES - out);
        std::memset(bitmap + out, 1, set);
        out += set;
        out = std::min<std::size_t>(out + (data[i] & PACKED_RUN_MAX), IMAGE_BYTES);
    }
}

namespace {

// C[y][x] = 127 · (set pixels) / (pixels) over the square of the given radius, clipped to the
// picture (no wrap), so corners and edges are scaled by the samples they really have.
void fillCoverage(const uint8_t* bitmap, int radius, uint8_t* coverage) {
    constexpr int W = IMAGE_WIDTH + 1;
    std::vector<int32_t> sums(static_cast<std::size_t>(W) * (IMAGE_HEIGHT + 1), 0);
    for (int y = 0; y < IMAGE_HEIGHT; y++)
        for (int x = 0; x < IMAGE_WIDTH; x++)
            sums[(y + 1) * W + x + 1] = bitmap[y * IMAGE_WIDTH + x] + sums[y * W + x + 1] +
                                        sums[(y + 1) * W + x] - sums[y * W + x];
    for (int y = 0; y < IMAGE_HEIGHT; y++) {
        int y0 = std::max(0, y - radius), y1 = std::min(IMAGE_HEIGHT, y + radius + 1);
        for (int x = 0; x < IMAGE_WIDTH; x++) {
            int x0 = std::max(0, x - radius), x1 = std::min(IMAGE_WIDTH, x + radius + 1);
            int sum = sums[y1 * W + x1] - sums[y0 * W + x1] - sums[y1 * W + x0] + sums[y0 * W + x0];
            int count = (y1 - y0) * (x1 - x0);
            coverage[y * IMAGE_WIDTH + x] = static_cast<uint8_t>(sum * COVERAGE_FULL / count);
        }
    }
}

// 0..127: light from above and the upper left, or the font's rim and interior.
int shapeLight(const uint8_t* coverage, int y, int x, bool font) {
    int c = coverage[y * IMAGE_WIDTH + x];
    int v;
    if (font) {
        v = c < FONT_RIM_BELOW ? FONT_RIM_LIGHT : FONT_INTERIOR_LIGHT;
    } else {
        int above = ((y - 1) & IMAGE_ROW_MASK) * IMAGE_WIDTH;
        v = 2 * c + RELIEF_FLAT - coverage[above + x] -
            coverage[above + ((x - 1) & IMAGE_COLUMN_MASK)];
    }
    v = std::clamp(v, 0, LIGHT_MAX);
    // Below flat the light folds into a ridge: half shadow glows (96 at 32), while the deepest
    // shadow and the nearly flat both go dark, so lower edges read as a thin dark groove.
    if (v < RELIEF_FLAT) v = 96 - 3 * std::abs(v - 32);
    return v;
}

}  // namespace

void decodePackedImage(const uint8_t* data, std::size_t length, uint8_t* dest, uint8_t radius) {
    bool font = radius == FONT_RADIUS;
    if (font) radius = 1;
    uint8_t* bitmap = TextureBank;  // slot 0 as scratch, saved and restored by the caller
    uint8_t* coverage = textureB;
    const uint8_t* toneA = TextureBank + 2 * TEXTURE_BYTES;
    const uint8_t* toneB = TextureBank + 3 * TEXTURE_BYTES;

    unpackBitmap(data, length, bitmap);
    fillCoverage(bitmap, radius, coverage);
    for (int y = 0; y < IMAGE_HEIGHT; y++) {
        for (int x = 0; x < IMAGE_WIDTH; x++) {
            int i = y * IMAGE_WIDTH + x;
            if (!bitmap[i]) {
                dest[i] = coverage[i] > 0 ? IMAGE_SHADOW : IMAGE_TRANSPARENT;
                continue;
            }
            int level = (shapeLight(coverage, y, x, font) * BLEND_LEVELS) >> 7;
            int t = y * TEXTURE_SIZE + (x & TEXTURE_MASK);  // the tones tile twice across
            int base = blendRows[toneA[t]][toneB[t]];
            // The low bit set: no shape pixel is ever transparent, even a black one.
            dest[i] = blendRows[BLEND_DIM_ROW + level][base] | 1;
        }
    }
}

void unpackTitlePicture(uint8_t* bitmap) {
    unpackBitmap(PACKED_IMAGE_A, PACKED_IMAGE_A_SIZE, bitmap);
}

void unpackImages() {
    decodePackedImage(PACKED_IMAGE_A, PACKED_IMAGE_A_SIZE, imageA, 2);
    decodePackedImage(PACKED_IMAGE_B, PACKED_IMAGE_B_SIZE, imageB, 1);
    decodePackedImage(PACKED_FONT, PACKED_FONT_SIZE, fontImage, FONT_RADIUS);
}

}  // namespace qf
