// The capture's PNG pictures: read back, the pixels, palette and pixel shape are the ones
// written, and the files are byte for byte what the capture has always written for them (the
// layout libpng gave them: adaptive row filters, 8 KiB IDAT chunks, a window fitted to small
// pictures), so outputs of earlier runs compare equal.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "capture/picture/png_picture.h"
#include "tests/support/png_reader.h"

namespace qf {

namespace {

constexpr int PNG_COLOUR_RGB = 2, PNG_COLOUR_PALETTE = 3;

// Gradients, products and stripes: rows that different filters suit best.
std::vector<uint8_t> rgbFixture(int width, int height) {
    std::vector<uint8_t> p;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            p.insert(p.end(),
                     {uint8_t(x * 5 + y), uint8_t(x * y / 3), uint8_t((x ^ y) * 7 + (x / 8) * 40)});
    return p;
}

std::vector<uint8_t> indexFixture(int width, int height) {
    std::vector<uint8_t> p;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) p.push_back(uint8_t((x / 5 + y / 3) * 9));
    return p;
}

std::vector<uint8_t> paletteFixture() {
    std::vector<uint8_t> c;
    for (int k = 0; k < 256; k++) c.insert(c.end(), {uint8_t(k), uint8_t(255 - k), uint8_t(k * 3)});
    return c;
}

struct Case {
    bool palette;
    int width, height;
    std::size_t bytes;
    uint32_t crc;  // of the whole file, as libpng 1.6 wrote it
};

TEST(PngPictureTest, PicturesReadBackAndKeepTheirBytes) {
    // Small pictures (a fitted window), one row or one column (fewer filters to choose from),
    // and a screen (several IDAT chunks).
    const Case cases[] = {
        {false, 61, 37, 1202, 0x5d2651a1}, {false, 1, 300, 89, 0xb42233d1},
        {false, 300, 1, 83, 0x0f389c32},   {false, 320, 200, 34964, 0x7fd92e13},
        {true, 61, 37, 1367, 0x02c289b6},  {true, 320, 200, 16328, 0xc8c4032e},
    };
    std::vector<uint8_t> palette = paletteFixture();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                     (c.palette ? " palette" : " RGB"));
        std::vector<uint8_t> pixels =
            c.palette ? indexFixture(c.width, c.height) : rgbFixture(c.width, c.height);
        std::vector<uint8_t> bytes = c.palette ? pngPalette(c.width, c.height, pixels.data(),
                                                            palette.data(), MODE_13H_PIXELS)
                                               : pngRgb(c.width, c.height, pixels.data());
        PngRead r = readPng(bytes);
        ASSERT_TRUE(r.ok) << r.failure;
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
        EXPECT_EQ(r.bitDepth, 8);
        EXPECT_EQ(r.pixels, pixels);
        for (std::size_t i = 0; i + 1 < r.idatSizes.size(); i++) EXPECT_EQ(r.idatSizes[i], 8192u);
        if (c.palette) {
            EXPECT_EQ(r.colourType, PNG_COLOUR_PALETTE);
            EXPECT_EQ(r.palette, palette);
            // Each pixel 5 wide to 6 tall: six pixels a unit across, five down, no unit.
            EXPECT_EQ(r.across, 6u);
            EXPECT_EQ(r.down, 5u);
            EXPECT_EQ(r.unit, 0);
            EXPECT_EQ(std::set<int>(r.rowFilters.begin(), r.rowFilters.end()), std::set<int>{0});
        } else {
            EXPECT_EQ(r.colourType, PNG_COLOUR_RGB);
            EXPECT_EQ(r.unit, -1);
        }
        EXPECT_EQ(bytes.size(), c.bytes);
        EXPECT_EQ(crc32(0, bytes.data(), uInt(bytes.size())), c.crc);
    }
}

}  // namespace

}  // namespace qf
