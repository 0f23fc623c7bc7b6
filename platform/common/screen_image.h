// screen_image.h: what a VGA monitor shows of mode 13h, as an RGB picture of any size.
//
// Mode 13h pixels are 1.2 times as tall as wide: 320×200 fills a 4:3 screen. The picture is
// scaled up by the largest whole factor with nearest-neighbour pixels (crisp), then once
// smoothly (bilinear) to the final 4:3 size, and centred on black bars when the output is not
// 4:3 itself.
#pragma once

#include <cstdint>
#include <vector>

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

// videoMemory (64000 bytes) through a DAC (768 six-bit components) into width·height·3 bytes.
void renderScreenImage(const uint8_t* videoMemory, const uint8_t* dac, int width, int height,
                       std::vector<uint8_t>& rgb);
