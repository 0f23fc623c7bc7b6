// screen_image.h: what a VGA monitor shows of mode 13h, as an RGB picture of any size.
//
// Mode 13h pixels are 1.2 times as tall as wide: 320×200 fills a 4:3 screen. The picture is
// scaled up by the largest whole factor with nearest-neighbour pixels (crisp), then once
// smoothly (bilinear) to the final 4:3 size, and centred on black bars when the output is not
// 4:3 itself.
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
// per axis that still fits (at least 1), before the one smooth step to the area itself.
ScreenSize screenIntegerUpscale(const ScreenRect& picture);

// Where both scalers (RGB here, yuv420p for video) place one axis of the smooth step: output
// position i of an axis of `size` pixels, pixel centres aligned, lies between pixels first and
// second of the integer-scaled picture (`scaled` pixels), offset / unit of the way from the
// one to the other, exactly. Integer-scaled pixel j is screen pixel j / factor.
struct AxisPlace {
    int first, second;
    int64_t offset, unit;
};
AxisPlace placeOnAxis(int i, int size, int scaled);

// videoMemory (64000 bytes) through a DAC (768 six-bit components) into width·height·3 bytes.
void renderScreenImage(const uint8_t* videoMemory, const uint8_t* dac, int width, int height,
                       std::vector<uint8_t>& rgb);

// The same picture, many times at one size (a video): where every output column and row takes
// its two source pixels and with which weights, worked out once. The result is the same, byte
// for byte, as renderScreenImage's.
struct ScreenScale {
    int width = 0, height = 0;  // the whole output
    ScreenRect picture{};       // the 4:3 area inside it; empty when the output is too small
    // Per column (row) of the picture: the two neighbouring 320×200 pixels of the integer-scaled
    // picture and the bilinear weight of the second, with (1 − weight) beside it.
    std::vector<int> column0, column1, row0, row1;
    std::vector<double> columnWeight, columnRest, rowWeight, rowRest;
};
ScreenScale planScreenScale(int width, int height);

// Draws the picture area of rgb (plan.width·plan.height·3 bytes, top row first) and leaves the
// bars around it as they are, so a buffer cleared once keeps them black.
void renderScreenImage(const ScreenScale& plan, const uint8_t* videoMemory, const uint8_t* dac,
                       uint8_t* rgb);

}  // namespace qf
