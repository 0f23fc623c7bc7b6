#include "tests/support/png_reader.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace qf {

namespace {

uint32_t bigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

int channelsOf(int colourType) {
    return colourType == 2 ? 3 : colourType == 6 ? 4 : colourType == 3 ? 1 : 0;
}

int paeth(int a, int b, int c) {
    int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

PngRead failed(PngRead r, const std::string& why) {
    r.ok = false;
    r.failure = why;
    return r;
}

}  // namespace

PngRead readPng(const std::vector<uint8_t>& png) {
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PngRead r;
    if (png.size() < 8 || std::memcmp(png.data(), SIGNATURE, 8) != 0)
        return failed(r, "no PNG signature");
    std::vector<uint8_t> idat;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        uint32_t length = bigEndian(&png[at]);
        if (at + 12 + length > png.size()) return failed(r, "a chunk runs past the end");
        std::string type(png.begin() + long(at) + 4, png.begin() + long(at) + 8);
        const uint8_t* data = &png[at + 8];
        if (crc32(0, &png[at + 4], length + 4) != bigEndian(data + length))
            return failed(r, "bad CRC in " + type);
        r.chunks.push_back(type);
        if (type == "IHDR") {
            r.width = int(bigEndian(data));
            r.height = int(bigEndian(data + 4));
            r.bitDepth = data[8];
            r.colourType = data[9];
        } else if (type == "PLTE") {
            r.palette.assign(data, data + length);
        } else if (type == "pHYs") {
            r.across = bigEndian(data);
            r.down = bigEndian(data + 4);
            r.unit = data[8];
        } else if (type == "IDAT") {
            idat.insert(idat.end(), data, data + length);
            r.idatSizes.push_back(length);
        }
        at += 12 + length;
    }
    int bpp = channelsOf(r.colourType);
    if (bpp == 0 || r.bitDepth != 8) return failed(r, "not an 8-bit picture this reader knows");
    std::size_t row = std::size_t(r.width) * bpp;
    std::vector<uint8_t> raw((row + 1) * r.height);
    uLongf size = raw.size();
    if (uncompress(raw.data(), &size, idat.data(), idat.size()) != Z_OK || size != raw.size())
        return failed(r, "the IDAT does not inflate to the picture's size");
    r.pixels.resize(row * r.height);
    for (int y = 0; y < r.height; y++) {
        const uint8_t* in = &raw[y * (row + 1)];
        uint8_t* out = &r.pixels[y * row];
        const uint8_t* above = y > 0 ? out - row : nullptr;
        r.rowFilters.push_back(in[0]);
        for (std::size_t i = 0; i < row; i++) {
            int a = i >= std::size_t(bpp) ? out[i - bpp] : 0, b = above ? above[i] : 0;
            int c = above && i >= std::size_t(bpp) ? above[i - bpp] : 0;
            int predicted = in[0] == 1   ? a
                            : in[0] == 2 ? b
                            : in[0] == 3 ? (a + b) / 2
                            : in[0] == 4 ? paeth(a, b, c)
                                         : 0;
            if (in[0] > 4) return failed(r, "row " + std::to_string(y) + " has no known filter");
            out[i] = uint8_t(in[i + 1] + predicted);
        }
    }
    r.ok = true;
    return r;
}

PngRead readPngFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return readPng({std::istreambuf_iterator<char>(file), {}});
}

}  // namespace qf
