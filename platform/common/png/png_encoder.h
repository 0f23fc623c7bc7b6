// png_encoder.h: 8-bit RGB, RGBA or palette pictures as PNG files, with zlib alone: the
// show's screenshots, the icons and every picture of the capture program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qf {

constexpr int PNG_INDEXED = 1;         // channels of a palette picture: one index a pixel
constexpr int PNG_RGB = 3;             // channels of an RGB picture
constexpr int PNG_RGBA = 4;            // and of an RGBA one
constexpr int PNG_LEVEL_FAST = 1;      // zlib's quickest: for pictures saved while the show runs
constexpr int PNG_LEVEL_DEFAULT = 6;   // zlib's own trade-off
constexpr int PNG_LEVEL_SMALLEST = 9;  // zlib's best: for files made once at build time
constexpr std::size_t PNG_CAPTURE_CHUNK_BYTES = 8192;  // IDAT chunk size of the capture's files
constexpr int PNG_PALETTE_ENTRIES = 256;

enum class PngRowFilter {
    NONE,      // every row as it is
    ADAPTIVE,  // per row the filter whose bytes, read as signed, sum least in magnitude
};

enum class PngStrategy { DEFAULT, FILTERED, RUNS };  // zlib's, for the filtered rows or runs

// How a picture is stored. The capture's pictures keep the layout they have always had (rows
// filtered adaptively, IDAT in 8 KiB chunks), so their bytes stay what earlier runs wrote.
struct PngFormat {
    int level = PNG_LEVEL_FAST;  // zlib's, 1 (fast) to 9 (small)
    PngRowFilter filter = PngRowFilter::NONE;
    PngStrategy strategy = PngStrategy::DEFAULT;
    std::size_t chunkBytes = 0;        // the most bytes an IDAT chunk holds; 0: one IDAT
    const uint8_t* palette = nullptr;  // PNG_INDEXED: 256 RGB triplets, 8 bits each
    // The shape of one pixel as a pHYs chunk with no unit: pixels per unit across and down
    // (0: square pixels, no chunk).
    uint32_t pixelsAcross = 0, pixelsDown = 0;
    // A picture of 16 KiB or less compressed with a window fitted to its size.
    bool fitWindow = false;
};

// The capture's layouts: photographs of the screen at zlib's default level, and pictures
// written by the thousand (flat pixel art, runs of one index) fast rather than small.
constexpr PngFormat PNG_CAPTURE_PICTURE = {PNG_LEVEL_DEFAULT,
                                           PngRowFilter::ADAPTIVE,
                                           PngStrategy::FILTERED,
                                           PNG_CAPTURE_CHUNK_BYTES,
                                           nullptr,
                                           0,
                                           0,
                                           true};
constexpr PngFormat PNG_CAPTURE_PIXEL_ART = {PNG_LEVEL_FAST,
                                             PngRowFilter::NONE,
                                             PngStrategy::RUNS,
                                             PNG_CAPTURE_CHUNK_BYTES,
                                             nullptr,
                                             0,
                                             0,
                                             true};

// width·height pixels of `channels` bytes each, top row first, as a whole PNG file: IHDR,
// PLTE and pHYs when the format has them, IDAT, IEND. Empty when zlib fails.
std::vector<uint8_t> encodePng(int width, int height, int channels, const uint8_t* pixels,
                               const PngFormat& format);
// Unfiltered rows in one IDAT at this level.
std::vector<uint8_t> encodePng(int width, int height, int channels, const uint8_t* pixels,
                               int level);

}  // namespace qf
