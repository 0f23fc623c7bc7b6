// PNG pictures through libpng, each written as an OutputFile.
#include "capture/io/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>

#include "capture/io/output_file.h"

namespace qf {

namespace {
void writeBytes(png_structp png, png_bytep data, png_size_t bytes) {
    auto* out = static_cast<OutputFile*>(png_get_io_ptr(png));
    if (!out->write(data, bytes)) png_error(png, "write failed");
}
void flushNothing(png_structp) {}  // the output flushes when it is committed
// libpng's own handlers print; the reason is reported once, by the caller.
void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

// Everything that libpng's long jump may skip lives outside this function.
bool encode(OutputFile& out, int width, int height, const uint8_t* rgb) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, writeBytes, flushNothing);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; y++)
        png_write_row(png, const_cast<png_bytep>(rgb + static_cast<std::size_t>(y) * width * 3));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
}  // namespace

bool writePngRgb(const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string* why, bool* created) {
    OutputFile out;
    std::string reason;
    bool ok = out.open(path, reason);
    if (ok && !encode(out, width, height, rgb)) {
        reason = "cannot write " + shownPath(path) + ": " +
                 (out.error() != 0 ? std::strerror(out.error()) : "PNG encoding failed");
        ok = false;
    }
    ok = ok && out.commit(reason);
    if (created) *created = ok && out.created();
    if (!ok && why) *why = reason;
    return ok;
}

bool writePngIndexed(const std::string& path, int width, int height, const uint8_t* pixels,
                     const uint8_t* palette768, std::string* why, bool* created) {
    std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; i++)
        std::memcpy(&rgb[3 * i], palette768 + 3 * pixels[i], 3);
    return writePngRgb(path, width, height, rgb.data(), why, created);
}

}  // namespace qf
