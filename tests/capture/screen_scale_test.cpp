// The screen picture at any size: the planned scaler must give exactly the picture of the
// straightforward per-pixel definition (by area up, bilinear down), letterbox bars black, at
// every size a user can ask for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/screen.h"
#include "capture/picture/screen_scale.h"
#include "platform/common/dac.h"

namespace qf {

namespace {

// Along one axis of `outputs` pixels over `screen` ones: output pixel i's two screen pixels
// and the weight of the second, worked out on its own, as the definition says.
struct Mix {
    int first, second;
    double weight;
};
Mix referenceMix(int i, int outputs, int screen) {
    if (outputs >= screen) {
        // By area: in 1/outputs of a screen pixel, output pixel i spans [i·screen,
        // (i + 1)·screen) and screen pixel j [j·outputs, (j + 1)·outputs).
        const int64_t begin = int64_t{i} * screen, end = begin + screen;
        std::vector<std::pair<int, int64_t>> covering;
        for (int j = 0; j < screen; j++) {
            int64_t overlap =
                std::min(end, int64_t{j + 1} * outputs) - std::max(begin, int64_t{j} * outputs);
            if (overlap > 0) covering.push_back({j, overlap});
        }
        EXPECT_LE(covering.size(), 2u);
        if (covering.size() == 1) return {covering[0].first, covering[0].first, 0.0};
        return {covering[0].first, covering[1].first,
                static_cast<double>(covering[1].second) / static_cast<double>(screen)};
    }
    // Shrinking: bilinear, pixel centres aligned; the centre of output pixel i is at
    // at / (2·outputs) of a screen pixel past the first one's centre, and one past either end
    // takes the pixel there alone.
    const int64_t unit = 2 * int64_t{outputs}, at = (2 * int64_t{i} + 1) * screen - outputs;
    if (at <= 0) return {0, 0, 0.0};
    const int first = static_cast<int>(at / unit);
    if (first >= screen - 1) return {screen - 1, screen - 1, 0.0};
    return {first, first + 1, static_cast<double>(at - first * unit) / static_cast<double>(unit)};
}

// The picture worked out pixel by pixel, every weight computed where it is used: the
// definition the planned scaler has to match byte for byte.
std::vector<uint8_t> referencePicture(const uint8_t* videoMemory, const uint8_t* dac, int width,
                                      int height) {
    std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * height * 3, 0);
    ScreenRect r = screenPictureRect(width, height);
    if (r.width <= 0 || r.height <= 0) return rgb;
    auto sample = [&](int x, int y, int c) {
        return dacTo8Bit(dac[3 * videoMemory[y * SCREEN_WIDTH + x] + c]);
    };
    for (int y = 0; y < r.height; y++) {
        Mix my = referenceMix(y, r.height, SCREEN_HEIGHT);
        for (int x = 0; x < r.width; x++) {
            Mix mx = referenceMix(x, r.width, SCREEN_WIDTH);
            uint8_t* out = &rgb[(static_cast<std::size_t>(r.y + y) * width + r.x + x) * 3];
            for (int c = 0; c < 3; c++) {
                double top = sample(mx.first, my.first, c) * (1 - mx.weight) +
                             sample(mx.second, my.first, c) * mx.weight;
                double bottom = sample(mx.first, my.second, c) * (1 - mx.weight) +
                                sample(mx.second, my.second, c) * mx.weight;
                out[c] = static_cast<uint8_t>(top * (1 - my.weight) + bottom * my.weight + 0.5);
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
        {1440, 1080},  // the capture default: 4.5 across, 5.4 down
        {320, 240},    // copies across, 1.2 down
        {640, 480},    // 2× exactly across, 2.4 down
        {1600, 1200},  // copies both ways: 5× across, 6× down
        {1920, 1080},  // pillarboxed
        {1280, 1024},  // letterboxed
        {321, 241},    // odd sizes, centres off the grid
        {100, 75},     // smaller than the screen: shrinks both ways
        {300, 225},    // shrinks across, grows down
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
