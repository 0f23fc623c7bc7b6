#include "platform/common/png/png_encoder.h"

#include <zlib.h>

#include <cstddef>

namespace qf {

namespace {
constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t PNG_BIT_DEPTH = 8, PNG_FILTER_NONE = 0;
constexpr uint8_t PNG_COLOUR_RGB = 2, PNG_COLOUR_RGBA = 6;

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
}  // namespace

std::vector<uint8_t> encodePng(int width, int height, int channels, const uint8_t* pixels,
                               int level) {
    std::vector<uint8_t> header;
    putBigEndian(header, uint32_t(width));
    putBigEndian(header, uint32_t(height));
    uint8_t colour = channels == PNG_RGBA ? PNG_COLOUR_RGBA : PNG_COLOUR_RGB;
    header.insert(header.end(), {PNG_BIT_DEPTH, colour, 0, 0, 0});
    // Every row starts with its filter byte.
    std::size_t rowBytes = std::size_t(width) * channels;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * height);
    for (int y = 0; y < height; y++) {
        raw.push_back(PNG_FILTER_NONE);
        raw.insert(raw.end(), pixels + y * rowBytes, pixels + (y + 1) * rowBytes);
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), level) != Z_OK)
        return {};
    packed.resize(packedSize);
    std::vector<uint8_t> png(PNG_SIGNATURE, PNG_SIGNATURE + sizeof PNG_SIGNATURE);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    return png;
}

}  // namespace qf
