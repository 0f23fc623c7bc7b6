// screen_scale.h: what a VGA monitor shows of mode 13h, as an RGB picture of any size, for the
// capture's pictures.
//
// The picture is scaled to the final 4:3 size (platform/common/screen_image.h) by area: every
// output pixel takes of each screen pixel the share of it that the screen pixel covers, so a
// whole-factor size is exact copies and the edge between two screen pixels is at most one
// blended row or column (crisp, never soft); an axis smaller than the screen's is blended
// bilinearly. The bars around it are black.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/common/screen_image.h"

namespace qf {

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
