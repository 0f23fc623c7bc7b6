#include "capture/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qf {

bool writePngRgb(const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string* why) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (why) *why = std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        if (why) *why = "PNG encoding failed";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; y++)
        png_write_row(png, const_cast<png_bytep>(rgb + static_cast<std::size_t>(y) * width * 3));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0) {
        if (why) *why = std::strerror(errno);
        return false;
    }
    return true;
}

bool writePngIndexed(const std::string& path, int width, int height, const uint8_t* pixels,
                     const uint8_t* palette768, std::string* why) {
    std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; i++)
        std::memcpy(&rgb[3 * i], palette768 + 3 * pixels[i], 3);
    return writePngRgb(path, width, height, rgb.data(), why);
}

}  // namespace qf
