// Palette PNGs: read back by libpng's own reader, the indices, palette and pixel shape are the
// ones written.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "capture/io/png_writer.h"
#include "tests/support/scratch_dir.h"

namespace qf {

namespace {

struct ReadPng {
    uint32_t width = 0, height = 0;
    int colourType = -1, bitDepth = 0;
    std::vector<uint8_t> pixels, palette;
    uint32_t across = 0, down = 0;
    int unit = -1;
};

struct Bytes {
    std::vector<uint8_t> data;
    std::size_t at = 0;
};
void readBytes(png_structp png, png_bytep out, png_size_t n) {
    auto* b = static_cast<Bytes*>(png_get_io_ptr(png));
    if (b->at + n > b->data.size()) png_error(png, "truncated");
    std::memcpy(out, b->data.data() + b->at, n);
    b->at += n;
}

// False when libpng refuses the file; everything the long jump may skip lives in *r and *in.
bool decode(Bytes* in, ReadPng* r) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, in, readBytes);
    png_read_info(png, info);
    png_get_IHDR(png, info, &r->width, &r->height, &r->bitDepth, &r->colourType, nullptr, nullptr,
                 nullptr);
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colours, &count))
        for (int i = 0; i < count; i++)
            r->palette.insert(r->palette.end(),
                              {colours[i].red, colours[i].green, colours[i].blue});
    png_get_pHYs(png, info, &r->across, &r->down, &r->unit);
    r->pixels.resize(static_cast<std::size_t>(r->width) * r->height);
    for (uint32_t y = 0; y < r->height; y++) png_read_row(png, &r->pixels[y * r->width], nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

ReadPng readPng(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    Bytes in{{std::istreambuf_iterator<char>(file), {}}};
    ReadPng r;
    EXPECT_TRUE(decode(&in, &r)) << path;
    return r;
}

TEST(PngWriterTest, PaletteIndicesPaletteAndPixelShapeAsWritten) {
    ScratchDir scratch;
    const int width = 320, height = 200;
    // Runs and lone pixels alike, every index in use, so a dropped or shifted byte shows.
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < pixels.size(); i++)
        pixels[i] = static_cast<uint8_t>(i % 7 == 0 ? i * 31 : i / 40);
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 768; i++) palette[i] = static_cast<uint8_t>(255 - i / 3 + i % 3);

    std::string path = (scratch.path() / "screen.png").string();
    std::string why;
    bool created = false;
    ASSERT_TRUE(writePngPalette(path, width, height, pixels.data(), palette.data(), MODE_13H_PIXELS,
                                &why, &created))
        << why;
    EXPECT_TRUE(created);

    ReadPng r = readPng(path);
    EXPECT_EQ(r.width, 320u);
    EXPECT_EQ(r.height, 200u);
    EXPECT_EQ(r.colourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(r.bitDepth, 8);
    EXPECT_EQ(r.palette, palette);
    EXPECT_EQ(r.pixels, pixels);
    // Each pixel 5 wide to 6 tall: six pixels a unit across, five down, no physical unit.
    EXPECT_EQ(r.across, 6u);
    EXPECT_EQ(r.down, 5u);
    EXPECT_EQ(r.unit, PNG_RESOLUTION_UNKNOWN);
}

}  // namespace

}  // namespace qf
