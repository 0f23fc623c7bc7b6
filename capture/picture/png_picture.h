// png_picture.h: the capture's pictures as PNG files' bytes, 8-bit RGB or palette, in the layout
// the capture has always written them (platform/common/png).
#pragma once

#include <cstdint>
#include <vector>

namespace qf {

// rgb: width·height·3 bytes, top row first.
std::vector<uint8_t> pngRgb(int width, int height, const uint8_t* rgb);

// A picture of colour-cube indices shown through the palette (8-bit components).
std::vector<uint8_t> pngIndexed(int width, int height, const uint8_t* pixels,
                                const uint8_t* palette768);

// The shape of one pixel, across:down (a pHYs chunk with no unit): mode 13h's pixels on a 4:3
// screen are 5:6, that is 6 pixels a unit across for every 5 down.
struct PixelAspect {
    uint32_t across, down;  // pixels per unit
};
constexpr PixelAspect MODE_13H_PIXELS = {6, 5};

// 256-entry palette (8-bit components) and one index per pixel, stored as they are, for
// pictures written by the thousand: compressed fast, not small.
std::vector<uint8_t> pngPalette(int width, int height, const uint8_t* pixels,
                                const uint8_t* palette768, const PixelAspect& aspect);

}  // namespace qf
