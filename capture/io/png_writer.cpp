// The capture's PNG pictures, each encoded whole and written as an OutputFile.
#include "capture/io/png_writer.h"

#include <cstring>

#include "capture/io/output_file.h"
#include "platform/common/png/png_encoder.h"

namespace qf {

namespace {
bool writePicture(const std::string& path, int width, int height, int channels,
                  const uint8_t* pixels, const PngFormat& format, std::string* why) {
    std::vector<uint8_t> png = encodePng(width, height, channels, pixels, format);
    std::string reason = "cannot write " + shownPath(path) + ": PNG encoding failed";
    bool ok = !png.empty() && writeOutputFile(path, png.data(), png.size(), reason);
    if (!ok && why) *why = reason;
    return ok;
}
}  // namespace

bool writePngRgb(const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string* why) {
    return writePicture(path, width, height, PNG_RGB, rgb, PNG_CAPTURE_PICTURE, why);
}

bool writePngIndexed(const std::string& path, int width, int height, const uint8_t* pixels,
                     const uint8_t* palette768, std::string* why) {
    std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; i++)
        std::memcpy(&rgb[3 * i], palette768 + 3 * pixels[i], 3);
    return writePngRgb(path, width, height, rgb.data(), why);
}

bool writePngPalette(const std::string& path, int width, int height, const uint8_t* pixels,
                     const uint8_t* palette768, const PixelAspect& aspect, std::string* why) {
    PngFormat format = PNG_CAPTURE_PIXEL_ART;
    format.palette = palette768;
    format.pixelsAcross = aspect.across;
    format.pixelsDown = aspect.down;
    return writePicture(path, width, height, PNG_INDEXED, pixels, format, why);
}

}  // namespace qf
