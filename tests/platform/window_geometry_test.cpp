// Where the picture goes in a window: the default window size, the 4:3 area inside any
// window, and the crisp whole-factor picture that the one smooth step starts from.
#include <gtest/gtest.h>

#include "platform/common/screen_image.h"
#include "platform/common/window_size.h"

namespace qf {

namespace {

TEST(WindowGeometry, DefaultWindowIsTheLargest320x240MultipleInNineTenthsOfTheDesktop) {
    struct Case {
        int desktopWidth, desktopHeight, width, height;
    } cases[] = {
        {1280, 1024, 960, 720},    // 1152×921 usable: the height allows 3, the width 3
        {1920, 1080, 1280, 960},   // 1728×972: the height limits to 4
        {3840, 2160, 2560, 1920},  // 3456×1944: 8
        {2560, 1080, 1280, 960},   // a wide desktop: the height limits
        {1067, 800, 960, 720},     // 960.3 × 720: exactly three fits
        {1066, 800, 640, 480},     // 959.4 wide: three no longer fits
        {640, 480, 320, 240},      // smaller than two steps
        {200, 100, 320, 240},      // a tiny desktop still gets the smallest window
        {0, 0, 320, 240},          // no desktop size known
    };
    for (const Case& c : cases) {
        ScreenSize size = defaultWindowSize(c.desktopWidth, c.desktopHeight);
        EXPECT_EQ(size.width, c.width) << c.desktopWidth << "x" << c.desktopHeight;
        EXPECT_EQ(size.height, c.height) << c.desktopWidth << "x" << c.desktopHeight;
    }
}

TEST(WindowGeometry, PictureAreaAndItsWholeFactorUpscale) {
    struct Case {
        int outputWidth, outputHeight;
        ScreenRect area;
        int upscaledWidth, upscaledHeight;
    } cases[] = {
        {960, 720, {0, 0, 960, 720}, 960, 600},        // 3×3, then 1.2 taller
        {1000, 500, {167, 0, 666, 500}, 640, 400},     // pillarbox
        {800, 900, {0, 150, 800, 600}, 640, 600},      // letterbox; 2 wide, 3 tall
        {1600, 1200, {0, 0, 1600, 1200}, 1600, 1200},  // 5×6 is exactly 4:3: no smooth step
        {100, 75, {0, 0, 100, 75}, 320, 200},          // smaller than the screen: factor 1
    };
    for (const Case& c : cases) {
        ScreenRect area = screenPictureRect(c.outputWidth, c.outputHeight);
        EXPECT_EQ(area.x, c.area.x) << c.outputWidth << "x" << c.outputHeight;
        EXPECT_EQ(area.y, c.area.y) << c.outputWidth << "x" << c.outputHeight;
        EXPECT_EQ(area.width, c.area.width) << c.outputWidth << "x" << c.outputHeight;
        EXPECT_EQ(area.height, c.area.height) << c.outputWidth << "x" << c.outputHeight;
        ScreenSize upscaled = screenIntegerUpscale(area);
        EXPECT_EQ(upscaled.width, c.upscaledWidth) << c.outputWidth << "x" << c.outputHeight;
        EXPECT_EQ(upscaled.height, c.upscaledHeight) << c.outputWidth << "x" << c.outputHeight;
    }
}

}  // namespace

}  // namespace qf
