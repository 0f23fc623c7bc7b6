// Decoding and shading the one-bit pictures: run-length bytes, coverage, relief, font light.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "content/packed_image.h"
#include "tests/content/content_fixture.h"
#include "tools/packed_image_packer.h"

namespace qf {

namespace {

struct PackedImageTest : ContentTest {
    std::vector<uint8_t> dest = std::vector<uint8_t>(IMAGE_BYTES, 0xAA);
    void SetUp() override {
        ContentTest::SetUp();
        // Two tone textures with different colours at every texel, so a wrong lookup shows.
        for (std::size_t i = 0; i < TEXTURE_BYTES; i++) {
            slot(2)[i] = i % CUBE_COLOURS;
            slot(3)[i] = (i * 7 + 3) % CUBE_COLOURS;
        }
    }
    const uint8_t* bitmap() const { return TextureBank; }
    const uint8_t* coverage() const { return textureB; }
    void decode(const std::vector<uint8_t>& stream, uint8_t radius) {
        decodePackedImage(stream.data(), stream.size(), dest.data(), radius);
    }
    void decodePicture(const std::vector<uint8_t>& pixels, uint8_t radius) {
        decode(packBitmap(pixels), radius);
    }
    int base(int y, int x) const {
        int t = y * 128 + (x & 127);
        return blendRows[slot(2)[t]][slot(3)[t]];
    }
    int shaded(int y, int x, int level) const {
        return blendRows[BLEND_DIM_ROW + level][base(y, x)] | 1;
    }
};

std::vector<uint8_t> block(int top, int left, int rows, int columns) {
    std::vector<uint8_t> pixels(IMAGE_BYTES, 0);
    for (int y = top; y < top + rows; y++)
        for (int x = left; x < left + columns; x++) pixels[y * 256 + x] = 1;
    return pixels;
}

TEST_F(PackedImageTest, EachByteIsSetPixelsThenClearOnes) {
    struct {
        std::vector<uint8_t> stream;
        std::string pixels;  // the start of the bitmap; the rest is clear
    } cases[] = {
        {{0x10}, "1"},
        {{0x01, 0x10}, "01"},
        {{0xF0}, "111111111111111"},
        {{0x23, 0x11}, "1100010"},
        {{0xF0, 0xF0, 0xA3, 0x10}, std::string(40, '1') + "0001"},
    };
    for (auto& c : cases) {
        std::memset(TextureBank, 7, TEXTURE_BYTES);  // stale scratch must not show through
        decode(c.stream, 1);
        std::string seen;
        for (std::size_t i = 0; i < c.pixels.size(); i++) seen += bitmap()[i] ? '1' : '0';
        EXPECT_EQ(seen, c.pixels);
        EXPECT_TRUE(std::all_of(bitmap() + c.pixels.size(), bitmap() + IMAGE_BYTES,
                                [](uint8_t v) { return v == 0; }));
    }
}

TEST_F(PackedImageTest, StreamsNeverCarryPastThePictureNorPastTheirLength) {
    std::memset(slot(1), 0x5C, TEXTURE_BYTES);
    std::vector<uint8_t> tooLong(3000, 0xFF);  // 90000 pixels' worth
    decode(tooLong, 2);
    EXPECT_TRUE(std::all_of(slot(1), slot(1) + TEXTURE_BYTES, [](uint8_t v) { return v == 0x5C; }));
    // 16384 = 546·30 + 4: the 547th byte's set run is cut to its first four pixels.
    EXPECT_EQ(std::count(bitmap() + IMAGE_BYTES - 4, bitmap() + IMAGE_BYTES, 1), 4);
    EXPECT_EQ(bitmap()[IMAGE_BYTES - 5], 0);

    std::vector<uint8_t> stream = {0xF0, 0xF0};
    decodePackedImage(stream.data(), 1, dest.data(), 1);  // only the first byte is the stream
    EXPECT_EQ(std::count(bitmap(), bitmap() + IMAGE_BYTES, 1), 15);
}

TEST_F(PackedImageTest, CoverageCountsOnlySamplesInsideThePicture) {
    std::vector<uint8_t> corner(IMAGE_BYTES, 0);
    corner[0] = 1;
    struct {
        uint8_t radius;
        int y, x, c;
    } cases[] = {
        {2, 0, 0, 127 / 9}, {2, 0, 1, 127 / 12}, {2, 2, 2, 127 / 25}, {2, 0, 3, 0},
        {1, 0, 0, 127 / 4}, {1, 1, 1, 127 / 9},  {1, 0, 2, 0},
    };
    for (auto c : cases) {
        decodePicture(corner, c.radius);
        EXPECT_EQ(coverage()[c.y * 256 + c.x], c.c) << int(c.radius) << ": " << c.y << "," << c.x;
    }
    // A full picture is fully covered at its corners too.
    decodePicture(std::vector<uint8_t>(IMAGE_BYTES, 1), 2);
    for (int i : {0, 255, 63 * 256, 63 * 256 + 255}) EXPECT_EQ(coverage()[i], 127) << i;
}

TEST_F(PackedImageTest, AFlatInteriorKeepsTheTextureColour) {
    decodePicture(std::vector<uint8_t>(IMAGE_BYTES, 1), 2);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 256; x++)
            ASSERT_EQ(dest[y * 256 + x], base(y, x) | 1) << y << "," << x;  // row 261
}

TEST_F(PackedImageTest, ReliefLightsUpperLeftEdgesAndShadesLowerRightOnes) {
    // A 20×10 block at rows 20..29, columns 100..119, shaded with radius 1 and as font.
    auto picture = block(20, 100, 10, 20);
    struct {
        bool font;
        int y, x, value;
    } cases[] = {
        // relief: v = 2c + 64 − above − above-left, folded below 64
        {false, 20, 110, 12},  // top edge: lit, v clamps at 127
        {false, 25, 110, 6},   // flat interior: unchanged
        {false, 29, 110, 0},   // bottom edge: v < 0, folds to 0: black
        {false, 25, 100, 10},  // left edge: v = 106
        {false, 25, 119, 6},   // right edge: v = 21 folds up to 63
        {false, 19, 110, -1},  // outside, next to the shape: shadow
        {false, 18, 110, -2},  // outside, beyond the radius: transparent
        {false, 31, 119, -2},
        // font: rims (coverage below 100) light, interior darker
        {true, 20, 110, 10},
        {true, 25, 110, 8},
        {true, 30, 110, -1},
    };
    for (bool font : {false, true}) {
        decodePicture(picture, font ? FONT_RADIUS : 1);
        for (auto c : cases) {
            if (c.font != font) continue;
            int expected = c.value == -1   ? IMAGE_SHADOW
                           : c.value == -2 ? IMAGE_TRANSPARENT
                                           : shaded(c.y, c.x, c.value);
            EXPECT_EQ(dest[c.y * 256 + c.x], expected)
                << (font ? "font " : "") << c.y << "," << c.x;
        }
    }
}

TEST_F(PackedImageTest, NoShapePixelIsTransparentAndEveryShapeHasARim) {
    // Black tones: a shaded pixel is black, or grey where the light brightens it.
    std::memset(slot(2), 0, TEXTURE_BYTES);
    std::memset(slot(3), 0, TEXTURE_BYTES);
    std::mt19937 noise(5);
    std::vector<uint8_t> sparse(IMAGE_BYTES);
    for (auto& p : sparse) p = noise() % 23 == 0;
    for (uint8_t radius : {1, 2}) {
        decodePicture(sparse, radius);
        for (int y = 0; y < 64; y++) {
            for (int x = 0; x < 256; x++) {
                int i = y * 256 + x;
                if (sparse[i]) {
                    ASSERT_EQ(dest[i] & 1, 1) << i;  // odd, so never transparent
                    continue;
                }
                bool near = false;
                for (int dy = -radius; dy <= radius; dy++)
                    for (int dx = -radius; dx <= radius; dx++) {
                        int yy = y + dy, xx = x + dx;
                        near |= yy >= 0 && yy < 64 && xx >= 0 && xx < 256 && sparse[yy * 256 + xx];
                    }
                ASSERT_EQ(dest[i], near ? IMAGE_SHADOW : IMAGE_TRANSPARENT) << i;
            }
        }
    }
}

}  // namespace

}  // namespace qf
