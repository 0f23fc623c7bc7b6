// Mode 13h as a VGA monitor shows it, scaled to an RGB picture of any size.
#include "capture/picture/screen_scale.h"

#include <algorithm>

#include "base/screen.h"
#include "platform/common/dac.h"

namespace qf {

// GCC builds the scaler twice, for AVX2 and for any x86-64, and picks one when the program
// starts; both give the same bytes. The choice is an ELF ifunc, so only on x86-64 ELF; clang
// 14 emits no dispatcher for a clone called only from another file. Elsewhere there is the one
// plain version.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
#define SCALER_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define SCALER_CLONES
#endif

AxisPlace placeOnAxis(int i, int size, int screen) {
    if (size >= screen) {
        // In 1/size of a screen pixel, output pixel i spans [i·screen, (i + 1)·screen): one
        // screen pixel's border at most lies inside it.
        const int64_t begin = static_cast<int64_t>(i) * screen, end = begin + screen;
        const int64_t first = begin / size, border = (first + 1) * size;
        const int64_t second = end > border ? first + 1 : first;
        return {static_cast<int>(first), static_cast<int>(second),
                std::max<int64_t>(0, end - border), screen};
    }
    const int64_t unit = 2 * static_cast<int64_t>(size);
    int64_t at = (2 * static_cast<int64_t>(i) + 1) * screen - size;  // the centre · unit
    int64_t first = at < 0 ? 0 : std::min<int64_t>(at / unit, screen - 1);
    int64_t second = std::min<int64_t>(first + 1, screen - 1);
    return {static_cast<int>(first), static_cast<int>(second), at - first * unit, unit};
}

ScreenScale planScreenScale(int width, int height) {
    ScreenScale plan;
    plan.width = width;
    plan.height = height;
    plan.picture = screenPictureRect(width, height);
    const ScreenRect& r = plan.picture;
    if (r.width <= 0 || r.height <= 0) return plan;

    // The weights in doubles, as the picture is blended; a centre past either end of the
    // screen (shrinking) takes the pixel there alone.
    auto place = [](int i, int size, int screen, std::vector<int>& first, std::vector<int>& second,
                    std::vector<double>& weight, std::vector<double>& rest) {
        AxisPlace p = placeOnAxis(i, size, screen);
        double w =
            std::clamp(static_cast<double>(p.offset) / static_cast<double>(p.unit), 0.0, 1.0);
        first.push_back(p.first);
        second.push_back(p.second);
        weight.push_back(w);
        rest.push_back(1 - w);
    };
    for (int x = 0; x < r.width; x++)
        place(x, r.width, SCREEN_WIDTH, plan.column0, plan.column1, plan.columnWeight,
              plan.columnRest);
    for (int y = 0; y < r.height; y++)
        place(y, r.height, SCREEN_HEIGHT, plan.row0, plan.row1, plan.rowWeight, plan.rowRest);
    return plan;
}

namespace {
// One screen row blended across: for every picture column and component, the horizontal mix
// of its two screen pixels. The vertical mix then only blends two of these.
SCALER_CLONES
void blendRowAcross(const ScreenScale& plan, const uint8_t* screenRow, const double (*colours)[3],
                    double* out) {
    for (int x = 0; x < plan.picture.width; x++) {
        const double* a = colours[screenRow[plan.column0[x]]];
        const double* b = colours[screenRow[plan.column1[x]]];
        double rest = plan.columnRest[x], weight = plan.columnWeight[x];
        for (int c = 0; c < 3; c++) out[3 * x + c] = a[c] * rest + b[c] * weight;
    }
}
}  // namespace

// Wider vectors where the processor has them; the same IEEE operations in the same order, so
// the same bytes either way (and no fused multiply-add: contraction is off everywhere).
SCALER_CLONES
void renderScreenImage(const ScreenScale& plan, const uint8_t* videoMemory, const uint8_t* dac,
                       uint8_t* rgb) {
    const ScreenRect& r = plan.picture;
    if (r.width <= 0 || r.height <= 0) return;
    double colours[DAC_ENTRIES][3];
    for (int i = 0; i < DAC_ENTRIES; i++)
        for (int c = 0; c < 3; c++) colours[i][c] = dacTo8Bit(dac[3 * i + c]);

    // Output rows walk down the screen, so the two blended screen rows they need are mostly
    // the ones the previous output row used: keep those two, and when one must go, never the
    // one the same output row still needs.
    const std::size_t across = 3 * static_cast<std::size_t>(r.width);
    thread_local std::vector<double> cache[2];
    int cachedRow[2] = {-1, -1};
    for (auto& c : cache) c.resize(across);
    auto blendedRow = [&](int screenRow, int keep) -> const double* {
        for (int k = 0; k < 2; k++)
            if (cachedRow[k] == screenRow) return cache[k].data();
        int k = cachedRow[0] == keep ? 1 : 0;
        blendRowAcross(plan, videoMemory + screenRow * SCREEN_WIDTH, colours, cache[k].data());
        cachedRow[k] = screenRow;
        return cache[k].data();
    };

    for (int y = 0; y < r.height; y++) {
        const double* top = blendedRow(plan.row0[y], plan.row1[y]);
        const double* bottom = blendedRow(plan.row1[y], plan.row0[y]);
        double rest = plan.rowRest[y], weight = plan.rowWeight[y];
        uint8_t* out = rgb + (static_cast<std::size_t>(r.y + y) * plan.width + r.x) * 3;
        for (std::size_t i = 0; i < across; i++)
            out[i] =
                static_cast<uint8_t>(static_cast<int>(top[i] * rest + bottom[i] * weight + 0.5));
    }
}

void renderScreenImage(const uint8_t* videoMemory, const uint8_t* dac, int width, int height,
                       std::vector<uint8_t>& rgb) {
    rgb.assign(static_cast<std::size_t>(width) * height * 3, 0);
    renderScreenImage(planScreenScale(width, height), videoMemory, dac, rgb.data());
}

}  // namespace qf
