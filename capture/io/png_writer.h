// png_writer.h: writing 8-bit RGB or palette pictures as PNG files, each the way every capture
// output is written (see output_file.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qf {

// rgb: width·height·3 bytes, top row first. False with the system's reason in *why on failure.
bool writePngRgb(const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string* why = nullptr);

// A picture of colour-cube indices shown through the palette (8-bit components).
bool writePngIndexed(const std::string& path, int width, int height, const uint8_t* pixels,
                     const uint8_t* palette768, std::string* why = nullptr);

// The shape of one pixel, across:down (a pHYs chunk with no unit): mode 13h's pixels on a 4:3
// screen are 5:6, that is 6 pixels a unit across for every 5 down.
struct PixelAspect {
    uint32_t across, down;  // pixels per unit
};
constexpr PixelAspect MODE_13H_PIXELS = {6, 5};

// 256-entry palette (8-bit components) and one index per pixel, stored as they are, for
// pictures written by the thousand: compressed fast, not small.
bool writePngPalette(const std::string& path, int width, int height, const uint8_t* pixels,
                     const uint8_t* palette768, const PixelAspect& aspect,
                     std::string* why = nullptr);

}  // namespace qf
