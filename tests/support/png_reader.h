// png_reader.h: a small PNG reader for the tests of the PNG writer: the chunks with their CRCs
// checked, IHDR, PLTE and pHYs, and the IDAT inflated and unfiltered (all five row filters), so
// a picture read back can be compared with the pixels written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qf {

struct PngRead {
    bool ok = false;
    std::string failure;  // what was wrong when not ok
    int width = 0, height = 0, colourType = -1, bitDepth = 0;
    std::vector<std::string> chunks;  // the chunk types in file order
    std::vector<uint32_t> idatSizes;
    std::vector<uint8_t> palette;  // the PLTE's bytes
    uint32_t across = 0, down = 0;
    int unit = -1;                // pHYs; -1: none
    std::vector<int> rowFilters;  // each row's filter type
    std::vector<uint8_t> pixels;  // unfiltered, top row first
};

PngRead readPng(const std::vector<uint8_t>& png);
PngRead readPngFile(const std::string& path);

}  // namespace qf
