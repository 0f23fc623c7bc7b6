// The screen scaled to a video frame in BT.709 yuv420p, video range.
#include "capture/picture/screen_yuv.h"

#include <algorithm>
#include <cstring>

#include "base/screen.h"
#include "platform/common/dac.h"

namespace qf {

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
#define YUV_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define YUV_CLONES
#endif

namespace {

// BT.709 luma weights in 1/65536; they add up to exactly one.
constexpr int64_t K_ONE = 65536;
constexpr int64_t KR = 13933, KG = 46871, KB = 4732;
static_assert(KR + KG + KB == K_ONE);
// Video range: luma 16..235, chroma 16..240 around 128, from components 0..255.
constexpr int64_t LUMA_SPAN = 219, CHROMA_SPAN = 224, COMPONENT_MAX = 255;

// Blended palette values carry both weights' fractions; chroma is kept to 1/256 of a code
// until the four samples of a 2×2 block are averaged.
constexpr int BLENDED_SHIFT = YUV_PALETTE_SHIFT + 2 * YUV_WEIGHT_SHIFT;
constexpr int CHROMA_FRACTION_SHIFT = 8;
constexpr int CHROMA_ROW_SHIFT = BLENDED_SHIFT - CHROMA_FRACTION_SHIFT;
constexpr int CHROMA_BLOCK_SHIFT = CHROMA_FRACTION_SHIFT + 2;  // four samples
constexpr int32_t NEUTRAL_CHROMA_ROW = YUV_NEUTRAL_CHROMA << CHROMA_FRACTION_SHIFT;
// The largest blended value must fit: 240 codes, in palette units, times both weights.
static_assert((int64_t{240} << BLENDED_SHIFT) < INT32_MAX);

constexpr int PLANES = 3;

// n / d to the nearest whole number, halves away from zero; d > 0.
int64_t roundedDivide(int64_t n, int64_t d) {
    return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
}

// One axis of the scale, placed as the RGB scaler places it, the weight in whole numbers.
void placeAxis(int size, int screen, std::vector<int>& first, std::vector<int>& second,
               std::vector<int>& weight) {
    for (int i = 0; i < size; i++) {
        AxisPlace p = placeOnAxis(i, size, screen);
        int64_t w = roundedDivide(p.offset * YUV_WEIGHT_ONE, p.unit);
        first.push_back(p.first);
        second.push_back(p.second);
        weight.push_back(static_cast<int>(std::clamp<int64_t>(w, 0, YUV_WEIGHT_ONE)));
    }
}

// The DAC's colours in Y, Cb and Cr, one table per plane; worked out again only when the
// palette has changed since this thread's last frame.
struct YuvPalette {
    bool valid = false;
    uint8_t dac[DAC_BYTES];
    int32_t plane[PLANES][DAC_ENTRIES];
};

const YuvPalette& paletteFor(const uint8_t* dac) {
    thread_local YuvPalette palette;
    if (palette.valid && std::memcmp(palette.dac, dac, DAC_BYTES) == 0) return palette;
    std::memcpy(palette.dac, dac, DAC_BYTES);
    for (int i = 0; i < DAC_ENTRIES; i++) {
        YuvColour c =
            rgbToYuv(dacTo8Bit(dac[3 * i]), dacTo8Bit(dac[3 * i + 1]), dacTo8Bit(dac[3 * i + 2]));
        palette.plane[0][i] = c.y;
        palette.plane[1][i] = c.cb;
        palette.plane[2][i] = c.cr;
    }
    palette.valid = true;
    return palette;
}

// One screen row blended across, plane by plane: the row's 320 colours looked up once, then
// for every picture column the horizontal mix of its two neighbouring pixels.
// (The restrict pointers tell the compiler that the output never overlaps the plan's
// tables, so it keeps them in registers.)
YUV_CLONES
void blendRowAcross(const YuvScale& plan, const uint8_t* screenRow, const YuvPalette& palette,
                    int32_t* out) {
    const int width = plan.picture.width;
    const int* __restrict first = plan.column0.data();
    const int* __restrict second = plan.column1.data();
    const int* __restrict weights = plan.columnWeight.data();
    int32_t colours[SCREEN_WIDTH];
    for (int p = 0; p < PLANES; p++) {
        const int32_t* __restrict plane = palette.plane[p];
        for (int x = 0; x < SCREEN_WIDTH; x++) colours[x] = plane[screenRow[x]];
        int32_t* __restrict row = out + static_cast<std::size_t>(p) * width;
        for (int x = 0; x < width; x++) {
            int32_t w = weights[x];
            row[x] = colours[first[x]] * (YUV_WEIGHT_ONE - w) + colours[second[x]] * w;
        }
    }
}

// The vertical mix of two blended rows, rounded to whole codes (luma) or to 1/256 of a code
// (chroma, still to be averaged).
template <typename Out, int SHIFT>
void blendRowDown(const int32_t* __restrict top, const int32_t* __restrict bottom, int32_t weight,
                  std::size_t count, Out* __restrict out) {
    const int32_t rest = YUV_WEIGHT_ONE - weight;
    for (std::size_t x = 0; x < count; x++)
        out[x] =
            static_cast<Out>((top[x] * rest + bottom[x] * weight + (1 << (SHIFT - 1))) >> SHIFT);
}

}  // namespace

YuvColour rgbToYuv(int r, int g, int b) {
    const int64_t luma = KR * r + KG * g + KB * b;  // Y' · 255 · 65536
    const int64_t one = YUV_PALETTE_ONE;
    return {
        static_cast<int32_t>(YUV_BLACK_LUMA * one +
                             roundedDivide(LUMA_SPAN * one * luma, COMPONENT_MAX * K_ONE)),
        static_cast<int32_t>(YUV_NEUTRAL_CHROMA * one +
                             roundedDivide(CHROMA_SPAN * one * (K_ONE * b - luma),
                                           COMPONENT_MAX * 2 * (K_ONE - KB))),
        static_cast<int32_t>(YUV_NEUTRAL_CHROMA * one +
                             roundedDivide(CHROMA_SPAN * one * (K_ONE * r - luma),
                                           COMPONENT_MAX * 2 * (K_ONE - KR))),
    };
}

YuvScale planYuvScale(int width, int height) {
    YuvScale plan;
    plan.width = width;
    plan.height = height;
    plan.picture = screenPictureRect(width, height);
    const ScreenRect& r = plan.picture;
    if (r.width <= 0 || r.height <= 0) return plan;
    placeAxis(r.width, SCREEN_WIDTH, plan.column0, plan.column1, plan.columnWeight);
    placeAxis(r.height, SCREEN_HEIGHT, plan.row0, plan.row1, plan.rowWeight);
    return plan;
}

std::size_t yuvFrameBytes(int width, int height) {
    std::size_t luma = static_cast<std::size_t>(width) * height;
    return luma + 2 * (luma / 4);
}

void clearYuvFrame(const YuvScale& plan, uint8_t* frame) {
    std::size_t luma = static_cast<std::size_t>(plan.width) * plan.height;
    std::memset(frame, YUV_BLACK_LUMA, luma);
    std::memset(frame + luma, YUV_NEUTRAL_CHROMA, 2 * (luma / 4));
}

YUV_CLONES
void renderScreenYuv(const YuvScale& plan, const uint8_t* videoMemory, const uint8_t* dac,
                     uint8_t* frame) {
    const ScreenRect& r = plan.picture;
    if (r.width <= 0 || r.height <= 0) return;
    const YuvPalette& palette = paletteFor(dac);
    const std::size_t across = static_cast<std::size_t>(r.width);
    const int chromaWidth = plan.width / 2;
    uint8_t* lumaPlane = frame;
    uint8_t* chromaPlanes[2] = {frame + static_cast<std::size_t>(plan.width) * plan.height,
                                frame + static_cast<std::size_t>(plan.width) * plan.height +
                                    static_cast<std::size_t>(chromaWidth) * (plan.height / 2)};

    // Output rows walk down the screen, so the two blended screen rows they need are mostly
    // the ones the previous row used: keep those two, never dropping one the row still needs.
    thread_local std::vector<int32_t> cache[2];
    int cachedRow[2] = {-1, -1};
    for (auto& c : cache) c.resize(PLANES * across);
    auto blendedRow = [&](int screenRow, int keep) -> const int32_t* {
        for (int k = 0; k < 2; k++)
            if (cachedRow[k] == screenRow) return cache[k].data();
        int k = cachedRow[0] == keep ? 1 : 0;
        blendRowAcross(plan, videoMemory + screenRow * SCREEN_WIDTH, palette, cache[k].data());
        cachedRow[k] = screenRow;
        return cache[k].data();
    };

    // The chroma of the two frame rows under one chroma row, whole frame width.
    thread_local std::vector<int32_t> chromaRow[2][2];  // [row of the pair][Cb, Cr]
    for (auto& pair : chromaRow)
        for (auto& row : pair) row.resize(static_cast<std::size_t>(plan.width));
    const int firstBlock = r.x / 2, endBlock = (r.x + r.width + 1) / 2;
    auto neutral = [&](std::vector<int32_t>& row, int from, int to) {
        if (from < to) std::fill(row.begin() + from, row.begin() + to, NEUTRAL_CHROMA_ROW);
    };

    for (int cy = r.y / 2; cy < (r.y + r.height + 1) / 2; cy++) {
        for (int k = 0; k < 2; k++) {
            const int y = 2 * cy + k;
            if (y < r.y || y >= r.y + r.height) {
                for (auto& row : chromaRow[k]) neutral(row, 2 * firstBlock, 2 * endBlock);
                continue;
            }
            const int py = y - r.y;
            const int32_t* top = blendedRow(plan.row0[py], plan.row1[py]);
            const int32_t* bottom = blendedRow(plan.row1[py], plan.row0[py]);
            const int32_t weight = plan.rowWeight[py];
            blendRowDown<uint8_t, BLENDED_SHIFT>(
                top, bottom, weight, across,
                lumaPlane + static_cast<std::size_t>(y) * plan.width + r.x);
            for (int c = 0; c < 2; c++) {
                blendRowDown<int32_t, CHROMA_ROW_SHIFT>(top + (c + 1) * across,
                                                        bottom + (c + 1) * across, weight, across,
                                                        chromaRow[k][c].data() + r.x);
                neutral(chromaRow[k][c], 2 * firstBlock, r.x);
                neutral(chromaRow[k][c], r.x + r.width, 2 * endBlock);
            }
        }
        for (int c = 0; c < 2; c++) {
            const int32_t* __restrict a = chromaRow[0][c].data();
            const int32_t* __restrict b = chromaRow[1][c].data();
            uint8_t* __restrict out = chromaPlanes[c] + static_cast<std::size_t>(cy) * chromaWidth;
            for (int cx = firstBlock; cx < endBlock; cx++)
                out[cx] = static_cast<uint8_t>((a[2 * cx] + a[2 * cx + 1] + b[2 * cx] +
                                                b[2 * cx + 1] + (1 << (CHROMA_BLOCK_SHIFT - 1))) >>
                                               CHROMA_BLOCK_SHIFT);
        }
    }
}

}  // namespace qf
