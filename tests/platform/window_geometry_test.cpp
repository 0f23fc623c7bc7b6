// Where the picture goes in a window: the default window size, the 4:3 area inside any
// window, and the crisp whole-factor picture that the one smooth step starts from.
#include <gtest/gtest.h>

#include "platform/common/screen_image.h"
#include "platform/common/window_size.h"

namespace qf {

namespace {

TEST(WindowGeometry, DefaultWindowIsTheLargest320x240MultipleThatFitsWithItsFrame) {
    struct Case {
        int usableWidth, usableHeight, width, height;
    } cases[] = {
        {1366, 768, 960, 720},     // a laptop screen: three steps, with 48 rows for the frame
        {1366, 767, 640, 480},     // one row less and the frame no longer fits under three
        {1280, 1024, 960, 720},    // four steps are as wide as the screen: no room for a frame
        {1296, 1008, 1280, 960},   // four fit with the frame, just
        {1920, 1080, 1280, 960},   // the height limits to four
        {1920, 1053, 1280, 960},   // under a panel
        {3840, 2160, 2560, 1920},  // eight
        {2560, 1440, 1600, 1200},  // five: six would need 1488 rows
        {2560, 1080, 1280, 960},   // a wide screen: the height limits
        {640, 480, 320, 240},      // smaller than two steps with a frame
        {200, 100, 320, 240},      // a tiny screen still gets the smallest window
        {0, 0, 320, 240},          // no screen size known
    };
    for (const Case& c : cases) {
        ScreenSize size = defaultWindowSize(c.usableWidth, c.usableHeight);
        EXPECT_EQ(size.width, c.width) << c.usableWidth << "x" << c.usableHeight;
        EXPECT_EQ(size.height, c.height) << c.usableWidth << "x" << c.usableHeight;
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
