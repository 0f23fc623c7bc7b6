// PNG pictures through libpng, each written as an OutputFile.
#include "capture/io/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>

#include "capture/io/output_file.h"

namespace qf {

namespace {
constexpr int PALETTE_ENTRIES = 256;
constexpr int FAST_LEVEL = 1;

void writeBytes(png_structp png, png_bytep data, png_size_t bytes) {
    auto* out = static_cast<OutputFile*>(png_get_io_ptr(png));
    if (!out->write(data, bytes)) png_error(png, "write failed");
}
void flushNothing(png_structp) {}  // the output flushes when it is committed
// libpng's own handlers print; the reason is reported once, by the caller.
void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

// What one picture is: its rows, and how they are stored.
struct PngPicture {
    int width, height;
    int colourType;       // PNG_COLOR_TYPE_RGB or PNG_COLOR_TYPE_PALETTE
    const uint8_t* rows;  // top row first, no padding
    std::size_t rowBytes;
    const uint8_t* palette;     // 256 RGB triplets for a palette picture
    const PixelAspect* aspect;  // or nullptr: square pixels, no pHYs chunk
    bool fast;                  // written by the thousand: fast rather than small
};

// Everything that libpng's long jump may skip lives outside this function.
bool encode(OutputFile& out, const PngPicture& p) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, writeBytes, flushNothing);
    png_set_IHDR(png, info, p.width, p.height, 8, p.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (p.palette) {
        png_color colours[PALETTE_ENTRIES];
        for (int i = 0; i < PALETTE_ENTRIES; i++)
            colours[i] = {p.palette[3 * i], p.palette[3 * i + 1], p.palette[3 * i + 2]};
        png_set_PLTE(png, info, colours, PALETTE_ENTRIES);
    }
    if (p.aspect) png_set_pHYs(png, info, p.aspect->across, p.aspect->down, PNG_RESOLUTION_UNKNOWN);
    if (p.fast) {
        // Flat pixel art: runs of one index, which the run-length matcher finds at once; the
        // row filters and the longer searches buy a few per cent of size for many times the time.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_level(png, FAST_LEVEL);
        png_set_compression_strategy(png, Z_RLE);
    }
    png_write_info(png, info);
    for (int y = 0; y < p.height; y++)
        png_write_row(png,
                      const_cast<png_bytep>(p.rows + static_cast<std::size_t>(y) * p.rowBytes));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writePicture(const std::string& path, const PngPicture& picture, std::string* why,
                  bool* created) {
    OutputFile out;
    std::string reason;
    bool ok = out.open(path, reason);
    if (ok && !encode(out, picture)) {
        reason = "cannot write " + shownPath(path) + ": " +
                 (out.error() != 0 ? std::strerror(out.error()) : "PNG encoding failed");
        ok = false;
    }
    ok = ok && out.commit(reason);
    if (created) *created = ok && out.created();
    if (!ok && why) *why = reason;
    return ok;
}
}  // namespace

bool writePngRgb(const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string* why, bool* created) {
    PngPicture picture{
        width,   height, PNG_COLOR_TYPE_RGB, rgb, static_cast<std::size_t>(width) * 3, nullptr,
        nullptr, false};
    return writePicture(path, picture, why, created);
}

bool writePngIndexed(const std::string& path, int width, int height, const uint8_t* pixels,
                     const uint8_t* palette768, std::string* why, bool* created) {
    std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; i++)
        std::memcpy(&rgb[3 * i], palette768 + 3 * pixels[i], 3);
    return writePngRgb(path, width, height, rgb.data(), why, created);
}

bool writePngPalette(const std::string& path, int width, int height, const uint8_t* pixels,
                     const uint8_t* palette768, const PixelAspect& aspect, std::string* why,
                     bool* created) {
    PngPicture picture{width,
                       height,
                       PNG_COLOR_TYPE_PALETTE,
                       pixels,
                       static_cast<std::size_t>(width),
                       palette768,
                       &aspect,
                       true};
    return writePicture(path, picture, why, created);
}

}  // namespace qf
