#include "platform/common/png/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

namespace qf {

namespace {
constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t PNG_BIT_DEPTH = 8;
constexpr uint8_t PNG_COLOUR_PALETTE = 3, PNG_COLOUR_RGB = 2, PNG_COLOUR_RGBA = 6;
constexpr int ZLIB_WINDOW_BITS = 15, ZLIB_MEMORY_LEVEL = 8;
constexpr uint8_t PHYS_UNIT_UNKNOWN = 0;
constexpr std::size_t SMALL_PICTURE_BYTES = 16384;  // at most this: a window fitted to it
constexpr std::size_t ZLIB_LOOKAHEAD = 262;         // zlib's MIN_LOOKAHEAD

enum Filter : uint8_t { NONE, SUB, UP, AVERAGE, PAETH, FILTER_COUNT };

void putBigEndian(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void chunk(std::vector<uint8_t>& png, const char* type, const uint8_t* data, std::size_t bytes) {
    putBigEndian(png, uint32_t(bytes));
    std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data, data + bytes);
    uLong crc = crc32(0L, png.data() + start, uInt(png.size() - start));
    putBigEndian(png, uint32_t(crc));
}

uint8_t paeth(int a, int b, int c) {
    int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// One row through one filter, into out (the filter byte first); returns the sum of its bytes
// taken as signed magnitudes, the measure the adaptive choice goes by.
std::size_t filterRow(Filter f, const uint8_t* row, const uint8_t* above, std::size_t bytes,
                      int bpp, uint8_t* out) {
    out[0] = f;
    std::size_t sum = 0;
    for (std::size_t i = 0; i < bytes; i++) {
        int a = i >= std::size_t(bpp) ? row[i - bpp] : 0, b = above[i];
        int c = i >= std::size_t(bpp) ? above[i - bpp] : 0;
        int predicted = f == SUB       ? a
                        : f == UP      ? b
                        : f == AVERAGE ? (a + b) / 2
                        : f == PAETH   ? paeth(a, b, c)
                                       : 0;
        uint8_t v = uint8_t(row[i] - predicted);
        out[i + 1] = v;
        sum += v < 128 ? v : 256 - v;
    }
    return sum;
}

// The rows as PNG stores them, each behind its filter byte.
std::vector<uint8_t> filteredRows(int width, int height, int channels, const uint8_t* pixels,
                                  PngRowFilter filter) {
    std::size_t rowBytes = std::size_t(width) * channels;
    std::vector<uint8_t> raw((rowBytes + 1) * height);
    std::vector<uint8_t> zeros(rowBytes, 0), trial(rowBytes + 1);
    // A picture of one row has no row above to predict from, one of one column no pixel before.
    bool adaptive = filter == PngRowFilter::ADAPTIVE;
    bool tries[FILTER_COUNT] = {true, adaptive && width > 1, adaptive && height > 1,
                                adaptive && width > 1 && height > 1,
                                adaptive && width > 1 && height > 1};
    for (int y = 0; y < height; y++) {
        const uint8_t* row = pixels + y * rowBytes;
        const uint8_t* above = y > 0 ? row - rowBytes : zeros.data();
        uint8_t* out = &raw[y * (rowBytes + 1)];
        std::size_t best = filterRow(NONE, row, above, rowBytes, channels, out);
        for (int f = SUB; f < FILTER_COUNT; f++) {
            if (!tries[f]) continue;
            std::size_t sum = filterRow(Filter(f), row, above, rowBytes, channels, trial.data());
            if (sum < best) {
                best = sum;
                std::copy(trial.begin(), trial.end(), out);
            }
        }
    }
    return raw;
}

int zlibStrategy(PngStrategy s) {
    return s == PngStrategy::FILTERED ? Z_FILTERED
           : s == PngStrategy::RUNS   ? Z_RLE
                                      : Z_DEFAULT_STRATEGY;
}

// A small picture needs no 32 KiB window: the smallest one that still holds it all (and the
// matcher's lookahead) makes the same matches with less memory for whoever reads it.
int windowBitsFor(std::size_t bytes) {
    int bits = ZLIB_WINDOW_BITS;
    if (bytes > SMALL_PICTURE_BYTES) return bits;
    for (std::size_t half = std::size_t(1) << (bits - 1); bytes + ZLIB_LOOKAHEAD <= half;
         half >>= 1)
        bits--;
    return bits;
}

// The stream header then names the smallest window that covers the data, its check bits
// made again.
void fitHeaderWindow(std::vector<uint8_t>& packed, std::size_t bytes) {
    unsigned cmf = packed[0], info = cmf >> 4;
    if (bytes > SMALL_PICTURE_BYTES || (cmf & 0x0F) != Z_DEFLATED || info > 7) return;
    std::size_t half = std::size_t(1) << (info + 7);
    if (bytes > half) return;
    do {
        half >>= 1;
        info--;
    } while (info > 0 && bytes <= half);
    cmf = (cmf & 0x0F) | info << 4;
    unsigned flags = packed[1] & 0xE0;
    flags += 0x1F - ((cmf << 8) + flags) % 0x1F;
    packed[0] = uint8_t(cmf);
    packed[1] = uint8_t(flags);
}

bool deflateAll(std::vector<uint8_t>& raw, const PngFormat& format, std::vector<uint8_t>& packed) {
    z_stream z{};
    int windowBits = format.fitWindow ? windowBitsFor(raw.size()) : ZLIB_WINDOW_BITS;
    if (deflateInit2(&z, format.level, Z_DEFLATED, windowBits, ZLIB_MEMORY_LEVEL,
                     zlibStrategy(format.strategy)) != Z_OK)
        return false;
    packed.resize(deflateBound(&z, uLong(raw.size())));
    z.next_in = raw.data();
    z.avail_in = uInt(raw.size());
    z.next_out = packed.data();
    z.avail_out = uInt(packed.size());
    int status = deflate(&z, Z_FINISH);
    packed.resize(z.total_out);
    deflateEnd(&z);
    if (status != Z_STREAM_END) return false;
    if (format.fitWindow) fitHeaderWindow(packed, raw.size());
    return true;
}
}  // namespace

std::vector<uint8_t> encodePng(int width, int height, int channels, const uint8_t* pixels,
                               const PngFormat& format) {
    std::vector<uint8_t> header;
    putBigEndian(header, uint32_t(width));
    putBigEndian(header, uint32_t(height));
    uint8_t colour = channels == PNG_RGBA  ? PNG_COLOUR_RGBA
                     : channels == PNG_RGB ? PNG_COLOUR_RGB
                                           : PNG_COLOUR_PALETTE;
    header.insert(header.end(), {PNG_BIT_DEPTH, colour, 0, 0, 0});
    std::vector<uint8_t> raw = filteredRows(width, height, channels, pixels, format.filter);
    std::vector<uint8_t> packed;
    if (!deflateAll(raw, format, packed)) return {};
    std::vector<uint8_t> png(PNG_SIGNATURE, PNG_SIGNATURE + sizeof PNG_SIGNATURE);
    chunk(png, "IHDR", header.data(), header.size());
    if (format.palette) chunk(png, "PLTE", format.palette, 3 * PNG_PALETTE_ENTRIES);
    if (format.pixelsAcross != 0) {
        std::vector<uint8_t> shape;
        putBigEndian(shape, format.pixelsAcross);
        putBigEndian(shape, format.pixelsDown);
        shape.push_back(PHYS_UNIT_UNKNOWN);
        chunk(png, "pHYs", shape.data(), shape.size());
    }
    std::size_t step = format.chunkBytes != 0 ? format.chunkBytes : packed.size();
    for (std::size_t at = 0; at < packed.size() || at == 0; at += step)
        chunk(png, "IDAT", packed.data() + at, std::min(step, packed.size() - at));
    chunk(png, "IEND", nullptr, 0);
    return png;
}

std::vector<uint8_t> encodePng(int width, int height, int channels, const uint8_t* pixels,
                               int level) {
    PngFormat format;
    format.level = level;
    return encodePng(width, height, channels, pixels, format);
}

}  // namespace qf
