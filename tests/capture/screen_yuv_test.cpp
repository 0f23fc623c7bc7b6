// The capture's own yuv420p frames: the same picture as the exact RGB scaler's, converted to
// BT.709 video range, to within the rounding of one code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "base/screen.h"
#include "capture/picture/screen_scale.h"
#include "capture/picture/screen_yuv.h"
#include "platform/common/dac.h"

namespace qf {

namespace {

int code(int32_t palette) { return (palette + YUV_PALETTE_ONE / 2) / YUV_PALETTE_ONE; }

TEST(ScreenYuv, Bt709VideoRange) {
    struct Case {
        int r, g, b, y, cb, cr;
    } cases[] = {
        {0, 0, 0, 16, 128, 128},  {255, 255, 255, 235, 128, 128}, {255, 0, 0, 63, 102, 240},
        {0, 255, 0, 173, 42, 26}, {0, 0, 255, 32, 240, 118},      {128, 128, 128, 126, 128, 128},
    };
    for (const Case& c : cases) {
        YuvColour yuv = rgbToYuv(c.r, c.g, c.b);
        EXPECT_EQ(code(yuv.y), c.y) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(code(yuv.cb), c.cb) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(code(yuv.cr), c.cr) << c.r << "," << c.g << "," << c.b;
    }
}

// A screen of hard edges in every colour and a palette with every level.
void testScreen(std::vector<uint8_t>& pixels, uint8_t* dac) {
    pixels.resize(FRAME_BUFFER_BYTES);
    for (int y = 0; y < SCREEN_HEIGHT; y++)
        for (int x = 0; x < SCREEN_WIDTH; x++)
            pixels[y * SCREEN_WIDTH + x] = static_cast<uint8_t>((x / 3 * 37 + y / 2 * 11) & 255);
    for (int i = 0; i < DAC_BYTES; i++) dac[i] = static_cast<uint8_t>((i * 29 + i / 3) & 63);
}

TEST(ScreenYuv, TheRgbPictureInYuvAndBlackBars) {
    std::vector<uint8_t> pixels;
    uint8_t dac[DAC_BYTES];
    testScreen(pixels, dac);
    // Full 4:3, whole-factor copies only, pillarboxed (the upload size among them), letterboxed
    // (the last with the picture on odd rows and columns, so chroma blocks straddle picture and
    // bar) and shrunk across.
    struct Size {
        int width, height;
    } sizes[] = {{1440, 1080}, {640, 480},   {1600, 1200}, {640, 400},
                 {854, 480},   {3840, 2160}, {322, 246},   {300, 226}};
    for (Size size : sizes) {
        const int w = size.width, h = size.height;
        std::vector<uint8_t> rgb;
        renderScreenImage(pixels.data(), dac, w, h, rgb);
        YuvScale plan = planYuvScale(w, h);
        std::vector<uint8_t> frame(yuvFrameBytes(w, h), 0xAA);
        clearYuvFrame(plan, frame.data());
        renderScreenYuv(plan, pixels.data(), dac, frame.data());

        auto yuvAt = [&](int x, int y) {
            const uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            return rgbToYuv(p[0], p[1], p[2]);
        };
        int worstLuma = 0, worstChroma = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                worstLuma = std::max(
                    worstLuma,
                    std::abs(frame[static_cast<std::size_t>(y) * w + x] - code(yuvAt(x, y).y)));
        const uint8_t* cb = frame.data() + static_cast<std::size_t>(w) * h;
        const uint8_t* cr = cb + static_cast<std::size_t>(w / 2) * (h / 2);
        for (int y = 0; y < h / 2; y++)
            for (int x = 0; x < w / 2; x++) {
                int32_t sumCb = 0, sumCr = 0;
                for (int k = 0; k < 4; k++) {
                    YuvColour c = yuvAt(2 * x + k % 2, 2 * y + k / 2);
                    sumCb += c.cb;
                    sumCr += c.cr;
                }
                std::size_t i = static_cast<std::size_t>(y) * (w / 2) + x;
                worstChroma = std::max({worstChroma, std::abs(cb[i] - code(sumCb / 4)),
                                        std::abs(cr[i] - code(sumCr / 4))});
            }
        // The RGB picture is rounded to whole components before it is converted; the YUV one
        // only once, at the end.
        EXPECT_LE(worstLuma, 1) << w << "x" << h;
        EXPECT_LE(worstChroma, 1) << w << "x" << h;
        // The bars are video black, exactly.
        ScreenRect r = plan.picture;
        if (r.x > 0) {
            EXPECT_EQ(frame[0], YUV_BLACK_LUMA);
            EXPECT_EQ(cb[0], YUV_NEUTRAL_CHROMA);
        }
        if (r.y > 0) {
            EXPECT_EQ(frame[static_cast<std::size_t>(w) * h - 1], YUV_BLACK_LUMA);
            EXPECT_EQ(cr[static_cast<std::size_t>(w / 2) * (h / 2) - 1], YUV_NEUTRAL_CHROMA);
        }
    }
}

TEST(ScreenYuv, APaletteChangeIsSeenAtOnce) {
    std::vector<uint8_t> pixels;
    uint8_t dac[DAC_BYTES];
    testScreen(pixels, dac);
    YuvScale plan = planYuvScale(320, 240);
    std::vector<uint8_t> first(yuvFrameBytes(320, 240)), second(first.size()), again(first.size());
    renderScreenYuv(plan, pixels.data(), dac, first.data());
    dac[3 * pixels[0]] ^= 63;  // the top-left pixel's red
    renderScreenYuv(plan, pixels.data(), dac, second.data());
    EXPECT_NE(first[0], second[0]);
    dac[3 * pixels[0]] ^= 63;
    renderScreenYuv(plan, pixels.data(), dac, again.data());
    EXPECT_EQ(first, again);
}

}  // namespace

}  // namespace qf
