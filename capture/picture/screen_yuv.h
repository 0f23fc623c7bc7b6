// screen_yuv.h: the screen as a frame ready for a video encoder: 4:2:0 BT.709 in video range
// (the Y plane, then Cb, then Cr, each top row first), made in whole numbers only.
//
// The picture is the same as the RGB scaler's (capture/picture/screen_scale.h): scaled to the
// 4:3 area by area coverage, at most one blended row or column at the edge between two screen
// pixels, black bars around it. The scale is linear, so the 256 colours of the DAC are turned
// into Y, Cb and Cr once per palette and the scaler blends those: never a colour conversion per
// pixel. A chroma sample is the mean of the 2×2 pixels it covers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "capture/picture/screen_scale.h"

namespace qf {

// Blending weights are in 1/YUV_WEIGHT_ONE; palette values in 1/YUV_PALETTE_ONE of a code.
constexpr int YUV_WEIGHT_SHIFT = 8;
constexpr int YUV_WEIGHT_ONE = 1 << YUV_WEIGHT_SHIFT;
constexpr int YUV_PALETTE_SHIFT = 6;
constexpr int YUV_PALETTE_ONE = 1 << YUV_PALETTE_SHIFT;

// Black in video range.
constexpr uint8_t YUV_BLACK_LUMA = 16;
constexpr uint8_t YUV_NEUTRAL_CHROMA = 128;

// One 8-bit RGB colour in BT.709 video range, in 1/YUV_PALETTE_ONE of a code.
struct YuvColour {
    int32_t y, cb, cr;
};
YuvColour rgbToYuv(int r, int g, int b);

// Where each output column and row of the picture takes its two screen pixels and the weight
// of the second (the first has YUV_WEIGHT_ONE − weight), worked out once per size.
struct YuvScale {
    int width = 0, height = 0;  // the whole frame, both even
    ScreenRect picture{};
    std::vector<int> column0, column1, columnWeight, row0, row1, rowWeight;
};
YuvScale planYuvScale(int width, int height);

std::size_t yuvFrameBytes(int width, int height);

// The whole frame black; the scaler draws the picture area only, so once is enough.
void clearYuvFrame(const YuvScale& plan, uint8_t* frame);

// Draws the picture area (and the chroma samples it shares with the bars) of frame.
void renderScreenYuv(const YuvScale& plan, const uint8_t* videoMemory, const uint8_t* dac,
                     uint8_t* frame);

}  // namespace qf
