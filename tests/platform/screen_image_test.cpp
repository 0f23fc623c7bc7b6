// The screen picture at any size: the planned scaler must give exactly the picture of the
// straightforward per-pixel formula, letterbox bars black, at every size a user can ask for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/screen.h"
#include "platform/common/dac.h"
#include "platform/common/screen_image.h"

namespace qf {

namespace {

// The picture worked out pixel by pixel, every weight computed where it is used: the
// definition the planned scaler has to match byte for byte.
std::vector<uint8_t> referencePicture(const uint8_t* videoMemory, const uint8_t* dac, int width,
                                      int height) {
    std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * height * 3, 0);
    ScreenRect r = screenPictureRect(width, height);
    if (r.width <= 0 || r.height <= 0) return rgb;
    ScreenSize up = screenIntegerUpscale(r);
    int iw = up.width, ih = up.height, sx = iw / SCREEN_WIDTH, sy = ih / SCREEN_HEIGHT;
    auto sample = [&](int x, int y, int c) {
        return dacTo8Bit(dac[3 * videoMemory[(y / sy) * SCREEN_WIDTH + x / sx] + c]);
    };
    for (int y = 0; y < r.height; y++) {
        double fy = (y + 0.5) * ih / r.height - 0.5;
        int y0 = std::clamp(static_cast<int>(fy < 0 ? -1 : fy), 0, ih - 1);
        int y1 = std::min(y0 + 1, ih - 1);
        double wy = std::clamp(fy - y0, 0.0, 1.0);
        for (int x = 0; x < r.width; x++) {
            double fx = (x + 0.5) * iw / r.width - 0.5;
            int x0 = std::clamp(static_cast<int>(fx < 0 ? -1 : fx), 0, iw - 1);
            int x1 = std::min(x0 + 1, iw - 1);
            double wx = std::clamp(fx - x0, 0.0, 1.0);
            uint8_t* out = &rgb[(static_cast<std::size_t>(r.y + y) * width + r.x + x) * 3];
            for (int c = 0; c < 3; c++) {
                double top = sample(x0, y0, c) * (1 - wx) + sample(x1, y0, c) * wx;
                double bottom = sample(x0, y1, c) * (1 - wx) + sample(x1, y1, c) * wx;
                out[c] = static_cast<uint8_t>(top * (1 - wy) + bottom * wy + 0.5);
            }
        }
    }
    return rgb;
}

// A screen with every colour next to every kind of neighbour, and a DAC with all 64 levels.
struct Screen {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(FRAME_BUFFER_BYTES);
    uint8_t dac[DAC_BYTES];
    Screen() {
        uint32_t state = 12345;
        for (auto& p : pixels)
            p = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 24);
        for (int i = 0; i < DAC_BYTES; i++) dac[i] = static_cast<uint8_t>((i * 37) & 63);
    }
};

TEST(ScreenImage, PlannedScalerMatchesThePerPixelFormula) {
    Screen screen;
    struct Size {
        int width, height;
    } sizes[] = {
        {1440, 1080},  // the capture default: 4× across, 5× down, then the smooth step
        {320, 240},    // factor 1 in both directions
        {640, 480},    // 2× exactly, then 1.2 down
        {1920, 1080},  // pillarboxed
        {1280, 1024},  // letterboxed
        {321, 241},    // odd sizes, centres off the grid
        {100, 75},     // smaller than the screen: shrinks, factor stays 1
        {2, 2},        // a picture of one row
        {1, 1},        // no room for a picture at all
    };
    for (const Size& s : sizes) {
        std::vector<uint8_t> expected =
            referencePicture(screen.pixels.data(), screen.dac, s.width, s.height);
        std::vector<uint8_t> direct;
        renderScreenImage(screen.pixels.data(), screen.dac, s.width, s.height, direct);
        EXPECT_EQ(direct, expected) << s.width << "x" << s.height;

        // A planned buffer drawn twice (different screens) keeps its bars and matches again.
        ScreenScale plan = planScreenScale(s.width, s.height);
        std::vector<uint8_t> reused(expected.size(), 0);
        Screen other;
        other.pixels.assign(FRAME_BUFFER_BYTES, 7);
        renderScreenImage(plan, other.pixels.data(), other.dac, reused.data());
        renderScreenImage(plan, screen.pixels.data(), screen.dac, reused.data());
        EXPECT_EQ(reused, expected) << s.width << "x" << s.height << " reused";
    }
}

TEST(ScreenImage, BarsStayBlackAndThePictureIsCentred) {
    Screen white;
    white.pixels.assign(FRAME_BUFFER_BYTES, 1);
    for (int c = 0; c < 3; c++) white.dac[3 + c] = 63;
    std::vector<uint8_t> rgb;
    renderScreenImage(white.pixels.data(), white.dac, 1920, 1080, rgb);  // bars 240 wide
    auto at = [&](int x, int y) { return rgb[(static_cast<std::size_t>(y) * 1920 + x) * 3]; };
    EXPECT_EQ(at(239, 540), 0);
    EXPECT_EQ(at(240, 540), 255);
    EXPECT_EQ(at(1679, 540), 255);
    EXPECT_EQ(at(1680, 540), 0);
}

}  // namespace

}  // namespace qf
