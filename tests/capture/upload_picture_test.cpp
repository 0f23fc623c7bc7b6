// The capture's picture at the sizes people ask for, the 4K upload first (3840×2160: 2880×2160
// between black bars, every screen pixel exactly nine columns wide): each screen row and column
// a crisp band of its own, and the edge between two bands one blended row or column, or none
// where it falls on a pixel border, in the RGB plan and the video's alike.
#include <gtest/gtest.h>

#include <vector>

#include "base/screen.h"
#include "capture/picture/screen_scale.h"
#include "capture/picture/screen_yuv.h"
#include "platform/common/dac.h"

namespace qf {

namespace {

constexpr int WIDTH = 3840, HEIGHT = 2160;
constexpr int COLUMNS_PER_PIXEL = 9;

struct AxisStep {
    int first, second;
    double weight;  // of the second
};

// One axis of a plan, output pixel by output pixel, over this many screen pixels.
struct Axis {
    const char* name;
    int screen;
    std::vector<AxisStep> steps;
};

// Both plans' axes at one size: the RGB plan's and the video's, each its columns and rows.
std::vector<Axis> planAxes(int width, int height) {
    ScreenScale rgb = planScreenScale(width, height);
    YuvScale yuv = planYuvScale(width, height);
    std::vector<Axis> axes = {{"rgb columns", SCREEN_WIDTH, {}},
                              {"rgb rows", SCREEN_HEIGHT, {}},
                              {"yuv columns", SCREEN_WIDTH, {}},
                              {"yuv rows", SCREEN_HEIGHT, {}}};
    for (int x = 0; x < rgb.picture.width; x++) {
        axes[0].steps.push_back({rgb.column0[x], rgb.column1[x], rgb.columnWeight[x]});
        axes[2].steps.push_back(
            {yuv.column0[x], yuv.column1[x], yuv.columnWeight[x] / double(YUV_WEIGHT_ONE)});
    }
    for (int y = 0; y < rgb.picture.height; y++) {
        axes[1].steps.push_back({rgb.row0[y], rgb.row1[y], rgb.rowWeight[y]});
        axes[3].steps.push_back(
            {yuv.row0[y], yuv.row1[y], yuv.rowWeight[y] / double(YUV_WEIGHT_ONE)});
    }
    return axes;
}

// Checks one axis: every screen pixel in order, each a crisp band, and between two bands at
// most one output pixel that blends those two. Returns how many did, or −1 at the first pixel
// out of place (and says which).
int blendsBetweenBands(const std::vector<AxisStep>& steps, int screenPixels) {
    int band = 0, blends = 0;
    for (std::size_t i = 0; i < steps.size(); i++) {
        const AxisStep& s = steps[i];
        const bool crisp = s.first == s.second || s.weight == 0.0 || s.weight == 1.0;
        const int pixel = s.weight == 1.0 ? s.second : s.first;
        // A blend always moves on to the next band: a second one of the same edge cannot be.
        if (crisp ? pixel != band && pixel != band + 1 : s.first != band || s.second != band + 1) {
            ADD_FAILURE() << "pixel " << i << " takes " << s.first << " and " << s.second
                          << " (weight " << s.weight << ") in band " << band;
            return -1;
        }
        band = crisp ? pixel : s.second;
        blends += !crisp;
    }
    EXPECT_EQ(band, screenPixels - 1);
    return blends;
}

TEST(UploadPicture, EveryBandEdgeIsOneBlendedPixelAtMost) {
    struct Size {
        int width, height;
    } sizes[] = {
        {3840, 2160},  // 2880×2160: 9× across, 10.8 down
        {1440, 1080},  // the default: 4.5 across, 5.4 down
        {1920, 1080},  // the default's picture, pillarboxed
        {2560, 1440},  // 1920×1440: 6× across, 7.2 down
        {640, 480},    // 2× across, 2.4 down
        {1600, 1200},  // 5× across, 6× down: copies only
        {1280, 800},   // 1066×800: 3.33 across, 4× down
        {321, 241},    // just over 1× both ways: nearly every pixel a blend
    };
    for (const Size& size : sizes) {
        for (const Axis& axis : planAxes(size.width, size.height)) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " " +
                         axis.name);
            const int screen = axis.screen;
            const int outputs = static_cast<int>(axis.steps.size());
            // An edge falls on a pixel border exactly where its position j·outputs/screen is
            // whole; every other one is blended, once.
            int blendedEdges = 0;
            for (int j = 1; j < screen; j++) blendedEdges += j * outputs % screen != 0;
            EXPECT_EQ(blendsBetweenBands(axis.steps, screen), blendedEdges);
            if (outputs % screen != 0) continue;
            for (int i = 0; i < outputs; i++) {
                const AxisStep& s = axis.steps[i];
                ASSERT_TRUE(s.first == i / (outputs / screen) &&
                            (s.weight == 0 || s.second == s.first))
                    << "pixel " << i << " is not a copy";
            }
        }
    }
}

// Runs of equal consecutive values in a frame's column or row.
std::vector<int> runLengths(const std::vector<int>& values) {
    std::vector<int> runs;
    for (std::size_t i = 0; i < values.size(); i++)
        if (i > 0 && values[i] == values[i - 1])
            runs.back()++;
        else
            runs.push_back(1);
    return runs;
}

// And in the frames themselves: a screen whose neighbours are all far apart in grey comes out in
// runs of nine equal columns, and in bands of at least nine equal rows with one blended row at most
// between two, in the luma of the video and in the RGB of the lossless capture.
TEST(UploadPicture, EveryFramesColumnsAreNineFoldCopiesAndRowsBands) {
    std::vector<uint8_t> pixels(FRAME_BUFFER_BYTES);
    for (int y = 0; y < SCREEN_HEIGHT; y++)
        for (int x = 0; x < SCREEN_WIDTH; x++)
            pixels[y * SCREEN_WIDTH + x] = static_cast<uint8_t>((x * 7 + y * 13) & 255);
    uint8_t dac[DAC_BYTES];
    for (int i = 0; i < DAC_BYTES; i++) dac[i] = static_cast<uint8_t>(i / 3 & 63);
    YuvScale plan = planYuvScale(WIDTH, HEIGHT);
    std::vector<uint8_t> frame(yuvFrameBytes(WIDTH, HEIGHT));
    clearYuvFrame(plan, frame.data());
    renderScreenYuv(plan, pixels.data(), dac, frame.data());
    std::vector<uint8_t> rgb;
    renderScreenImage(pixels.data(), dac, WIDTH, HEIGHT, rgb);
    const int left = plan.picture.x, across = plan.picture.width;
    for (int y = 0; y < HEIGHT; y++) {
        const uint8_t* luma = &frame[static_cast<std::size_t>(y) * WIDTH + left];
        const uint8_t* colour = &rgb[(static_cast<std::size_t>(y) * WIDTH + left) * 3];
        for (int x = 0; x < across; x++) {
            int start = x - x % COLUMNS_PER_PIXEL;
            ASSERT_EQ(luma[x], luma[start]) << x << "," << y;
            for (int c = 0; c < 3; c++)
                ASSERT_EQ(colour[x * 3 + c], colour[start * 3 + c]) << x << "," << y;
        }
    }
    // Down one column of each screen pixel: 200 bands of 9 or more rows (10.8 in all), one
    // blended row at most between two.
    constexpr int SHORTEST_BAND = 9;
    for (int x = 0; x < across; x += COLUMNS_PER_PIXEL) {
        std::vector<int> lumaDown, rgbDown;
        for (int y = 0; y < HEIGHT; y++) {
            std::size_t at = static_cast<std::size_t>(y) * WIDTH + left + x;
            lumaDown.push_back(frame[at]);
            rgbDown.push_back(rgb[at * 3] << 16 | rgb[at * 3 + 1] << 8 | rgb[at * 3 + 2]);
        }
        for (const std::vector<int>& down : {lumaDown, rgbDown}) {
            int bands = 0;
            bool blendBefore = false;
            for (int run : runLengths(down)) {
                if (run >= SHORTEST_BAND) {
                    bands++;
                    blendBefore = false;
                    continue;
                }
                ASSERT_EQ(run, 1) << "column " << x << ", after band " << bands;
                ASSERT_FALSE(blendBefore) << "column " << x << ", after band " << bands;
                blendBefore = true;
            }
            EXPECT_EQ(bands, SCREEN_HEIGHT) << "column " << x;
        }
    }
}

}  // namespace

}  // namespace qf
