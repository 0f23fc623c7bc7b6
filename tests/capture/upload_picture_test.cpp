// The 4K upload picture, 3840×2160: 2880×2160 between black bars, every screen pixel exactly
// nine columns wide, and each screen row a crisp band of its own, the smooth step between two
// bands one row of real blending.
#include <gtest/gtest.h>

#include <vector>

#include "base/screen.h"
#include "capture/picture/screen_yuv.h"
#include "platform/common/dac.h"
#include "platform/common/screen_image.h"

namespace qf {

namespace {

constexpr int WIDTH = 3840, HEIGHT = 2160;
constexpr int COLUMNS_PER_PIXEL = 9;
// 2000 crisp rows (ten per screen row) stretched to 2160: where a band's edge falls into two
// output rows, both are blends, but one of them takes at most this much of its other neighbour.
constexpr double SLIVER = 1.0 - 2000.0 / 2160.0;

struct AxisStep {
    int first, second;
    double weight;  // of the second
};

// Checks one axis's plan: every screen row in order, each a crisp band, and between two bands
// blends of those two only, one of them at most a sliver when there are two.
void expectCrispBands(const std::vector<AxisStep>& steps, int screenRows) {
    int band = 0, blends = 0, wide = 0;
    for (std::size_t y = 0; y < steps.size(); y++) {
        const AxisStep& s = steps[y];
        bool crisp = s.first == s.second || s.weight == 0.0 || s.weight == 1.0;
        int row = s.weight == 1.0 ? s.second : s.first;
        if (crisp) {
            ASSERT_TRUE(row == band || row == band + 1) << "row " << y;
            if (row == band + 1) {
                band++;
                blends = wide = 0;
            }
            continue;
        }
        ASSERT_EQ(s.first, band) << "row " << y;
        ASSERT_EQ(s.second, band + 1) << "row " << y;
        blends++;
        if (s.weight > SLIVER && s.weight < 1.0 - SLIVER) wide++;
        EXPECT_LE(blends, 2) << "row " << y;
        EXPECT_LE(wide, 1) << "row " << y;
    }
    EXPECT_EQ(band, screenRows - 1);
}

TEST(UploadPicture, NineColumnsAPixelAndOneBlendBetweenRows) {
    YuvScale yuv = planYuvScale(WIDTH, HEIGHT);
    ScreenScale rgb = planScreenScale(WIDTH, HEIGHT);
    for (const ScreenRect& r : {yuv.picture, rgb.picture}) {
        EXPECT_EQ(r.x, (WIDTH - 2880) / 2);
        EXPECT_EQ(r.y, 0);
        EXPECT_EQ(r.width, 2880);
        EXPECT_EQ(r.height, 2160);
    }
    std::vector<AxisStep> yuvRows, rgbRows;
    for (int y = 0; y < HEIGHT; y++) {
        yuvRows.push_back({yuv.row0[y], yuv.row1[y], yuv.rowWeight[y] / double(YUV_WEIGHT_ONE)});
        rgbRows.push_back({rgb.row0[y], rgb.row1[y], rgb.rowWeight[y]});
    }
    for (int x = 0; x < 2880; x++) {
        int pixel = x / COLUMNS_PER_PIXEL;
        EXPECT_TRUE(yuv.column0[x] == pixel &&
                    (yuv.columnWeight[x] == 0 || yuv.column1[x] == pixel))
            << "column " << x;
        EXPECT_TRUE(rgb.column0[x] == pixel &&
                    (rgb.columnWeight[x] == 0 || rgb.column1[x] == pixel))
            << "column " << x;
    }
    expectCrispBands(yuvRows, SCREEN_HEIGHT);
    expectCrispBands(rgbRows, SCREEN_HEIGHT);
}

// And in the frames themselves: a screen of distinct neighbours comes out in runs of nine equal
// columns, in the luma of the video and in the RGB of the lossless capture.
TEST(UploadPicture, EveryFramesColumnsAreNineFoldCopies) {
    std::vector<uint8_t> pixels(FRAME_BUFFER_BYTES);
    for (int y = 0; y < SCREEN_HEIGHT; y++)
        for (int x = 0; x < SCREEN_WIDTH; x++)
            pixels[y * SCREEN_WIDTH + x] = static_cast<uint8_t>((x * 7 + y * 13) & 255);
    uint8_t dac[DAC_BYTES];
    for (int i = 0; i < DAC_BYTES; i++) dac[i] = static_cast<uint8_t>((i * 29 + i / 3) & 63);
    YuvScale plan = planYuvScale(WIDTH, HEIGHT);
    std::vector<uint8_t> frame(yuvFrameBytes(WIDTH, HEIGHT));
    clearYuvFrame(plan, frame.data());
    renderScreenYuv(plan, pixels.data(), dac, frame.data());
    std::vector<uint8_t> rgb;
    renderScreenImage(pixels.data(), dac, WIDTH, HEIGHT, rgb);
    int left = plan.picture.x;
    for (int y = 0; y < HEIGHT; y++) {
        const uint8_t* luma = &frame[static_cast<std::size_t>(y) * WIDTH + left];
        const uint8_t* colour = &rgb[(static_cast<std::size_t>(y) * WIDTH + left) * 3];
        for (int x = 0; x < 2880; x++) {
            int start = x - x % COLUMNS_PER_PIXEL;
            ASSERT_EQ(luma[x], luma[start]) << x << "," << y;
            for (int c = 0; c < 3; c++)
                ASSERT_EQ(colour[x * 3 + c], colour[start * 3 + c]) << x << "," << y;
        }
    }
}

}  // namespace

}  // namespace qf
