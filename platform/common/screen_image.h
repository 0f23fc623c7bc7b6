// screen_image.h: what a VGA monitor shows of mode 13h, as an RGB picture of any size.
//
// Mode 13h pixels are 1.2 times as tall as wide: 320×200 fills a 4:3 screen. The picture is
// scaled to the final 4:3 size by area: every output pixel takes of each screen pixel the share
// of it that the screen pixel covers, so a whole-factor size is exact copies and the edge
// between two screen pixels is at most one blended row or column (crisp, never soft); an axis
// smaller than the screen's is blended bilinearly. The picture is centred on black bars when
// the output is not 4:3 itself.
#pragma once

#include <cstdint>
#include <vector>

namespace qf {

struct ScreenRect {
    int x, y, width, height;
};

// The 4:3 area inside an output of this size (letterboxed or pillarboxed), centred.
ScreenRect screenPictureRect(int outputWidth, int outputHeight);

struct ScreenSize {
    int width, height;
};

// The crisp intermediate picture for a 4:3 area: 320×200 scaled by the largest whole factor
// per axis that still fits (at least 1), before the window's one smooth step on the GPU to the
// area itself.
ScreenSize screenIntegerUpscale(const ScreenRect& picture);

// Where both scalers (RGB here, yuv420p for video) place one axis, exactly: output pixel i of
// an axis of `size` pixels takes screen pixels first and second of the `screen` pixels across,
// the second with the weight offset / unit and the first with the rest.
// Up (size ≥ screen), output pixel i spans at most one screen pixel's width: the weight is the
// share of it that second covers, zero (and second == first) when one screen pixel covers it
// all. Down (size < screen), where an output pixel may span three screen pixels, the weight is
// bilinear with pixel centres aligned instead.
struct AxisPlace {
    int first, second;
    int64_t offset, unit;
};
AxisPlace placeOnAxis(int i, int size, int screen);

// videoMemory (64000 bytes) through a DAC (768 six-bit components) into width·height·3 bytes.
void renderScreenImage(const uint8_t* videoMemory, const uint8_t* dac, int width, int height,
                       std::vector<uint8_t>& rgb);

// The same picture, many times at one size (a video): where every output column and row takes
// its two source pixels and with which weights, worked out once. The result is the same, byte
// for byte, as renderScreenImage's.
struct ScreenScale {
    int width = 0, height = 0;  // the whole output
    ScreenRect picture{};       // the 4:3 area inside it; empty when the output is too small
    // Per column (row) of the picture: its two screen pixels as placeOnAxis places them and the
    // weight of the second, with (1 − weight) beside it.
    std::vector<int> column0, column1, row0, row1;
    std::vector<double> columnWeight, columnRest, rowWeight, rowRest;
};
ScreenScale planScreenScale(int width, int height);

// Draws the picture area of rgb (plan.width·plan.height·3 bytes, top row first) and leaves the
// bars around it as they are, so a buffer cleared once keeps them black.
void renderScreenImage(const ScreenScale& plan, const uint8_t* videoMemory, const uint8_t* dac,
                       uint8_t* rgb);

}  // namespace qf
