// png_encoder.h: 8-bit RGB or RGBA pictures as PNG files, with zlib alone. The show's build has
// zlib anyway (the icons); the capture program's libpng stays out of it.
#pragma once

#include <cstdint>
#include <vector>

namespace qf {

constexpr int PNG_RGB = 3;             // channels of an RGB picture
constexpr int PNG_RGBA = 4;            // and of an RGBA one
constexpr int PNG_LEVEL_FAST = 1;      // zlib's quickest: for pictures saved while the show runs
constexpr int PNG_LEVEL_SMALLEST = 9;  // zlib's best: for files made once at build time

// width·height pixels of `channels` bytes each, top row first, as a whole PNG file: IHDR, one
// IDAT, IEND. Empty when zlib fails. level is zlib's, 1 (fast) to 9 (small).
std::vector<uint8_t> encodePng(int width, int height, int channels, const uint8_t* pixels,
                               int level);

}  // namespace qf
