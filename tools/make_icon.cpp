// make_icon: the desktop icon, a PNG of SIZE×SIZE pixels, painted from a one-bit picture.
// usage: make_icon PICTURE.pbm PARAMETERS SIZE OUTPUT.png
// PNG needs only zlib here, which the show's build has anyway; the capture tool's libpng
// writer stays out of the show-only build.
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tools/bitmap_sources.h"
#include "tools/icon_maker.h"

namespace qf {
namespace {

constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t PNG_BIT_DEPTH = 8, PNG_COLOUR_RGBA = 6, PNG_FILTER_NONE = 0;

void putBigEndian(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    putBigEndian(png, uint32_t(data.size()));
    std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    uLong crc = crc32(0L, png.data() + start, uInt(png.size() - start));
    putBigEndian(png, uint32_t(crc));
}

bool encodePng(int size, const std::vector<uint8_t>& rgba, std::vector<uint8_t>& png) {
    std::vector<uint8_t> header;
    putBigEndian(header, uint32_t(size));
    putBigEndian(header, uint32_t(size));
    header.insert(header.end(), {PNG_BIT_DEPTH, PNG_COLOUR_RGBA, 0, 0, 0});
    // Every row starts with its filter byte.
    std::size_t rowBytes = std::size_t(size) * icon::CHANNELS;
    std::vector<uint8_t> raw;
    for (int y = 0; y < size; y++) {
        raw.push_back(PNG_FILTER_NONE);
        raw.insert(raw.end(), rgba.begin() + y * rowBytes, rgba.begin() + (y + 1) * rowBytes);
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION) !=
        Z_OK)
        return false;
    packed.resize(packedSize);
    png.assign(PNG_SIGNATURE, PNG_SIGNATURE + sizeof PNG_SIGNATURE);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    return true;
}

}  // namespace

}  // namespace qf

int main(int argc, char** argv) {
    using namespace qf;
    if (argc != 5) {
        std::fprintf(stderr, "usage: make_icon PICTURE.pbm PARAMETERS SIZE OUTPUT.png\n");
        return 2;
    }
    std::string why;
    Bitmap picture;
    if (!readPbm(argv[1], picture, why)) {
        std::fprintf(stderr, "make_icon: %s\n", why.c_str());
        return 1;
    }
    std::ifstream parameters(argv[2]);
    if (!parameters) {
        std::fprintf(stderr, "make_icon: cannot read %s\n", argv[2]);
        return 1;
    }
    int size = std::atoi(argv[3]);
    std::vector<uint8_t> rgba, png;
    if (!makeIcon(picture, parameters, size, rgba, why)) {
        std::fprintf(stderr, "make_icon: %s: %s\n", argv[2], why.c_str());
        return 1;
    }
    if (!encodePng(size, rgba, png)) {
        std::fprintf(stderr, "make_icon: cannot compress the picture\n");
        return 1;
    }
    FILE* out = std::fopen(argv[4], "wb");
    if (!out || std::fwrite(png.data(), 1, png.size(), out) != png.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
