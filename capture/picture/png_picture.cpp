// The capture's PNG pictures, encoded whole.
#include "capture/picture/png_picture.h"

#include <cstring>
#include <new>

#include "platform/common/png/png_encoder.h"

namespace qf {

namespace {
// zlib fails only when it has no memory left.
std::vector<uint8_t> encoded(int width, int height, int channels, const uint8_t* pixels,
                             const PngFormat& format) {
    std::vector<uint8_t> png = encodePng(width, height, channels, pixels, format);
    if (png.empty()) throw std::bad_alloc();
    return png;
}
}  // namespace

std::vector<uint8_t> pngRgb(int width, int height, const uint8_t* rgb) {
    return encoded(width, height, PNG_RGB, rgb, PNG_CAPTURE_PICTURE);
}

std::vector<uint8_t> pngIndexed(int width, int height, const uint8_t* pixels,
                                const uint8_t* palette768) {
    std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; i++)
        std::memcpy(&rgb[3 * i], palette768 + 3 * pixels[i], 3);
    return pngRgb(width, height, rgb.data());
}

std::vector<uint8_t> pngPalette(int width, int height, const uint8_t* pixels,
                                const uint8_t* palette768, const PixelAspect& aspect) {
    PngFormat format = PNG_CAPTURE_PIXEL_ART;
    format.palette = palette768;
    format.pixelsAcross = aspect.across;
    format.pixelsDown = aspect.down;
    return encoded(width, height, PNG_INDEXED, pixels, format);
}

}  // namespace qf
