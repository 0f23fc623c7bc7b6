// screen_image.h: where mode 13h lies on an output of any size. Its pixels are 1.2 times as
// tall as wide: 320×200 fills a 4:3 screen, centred on black bars when the output is not 4:3
// itself.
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

}  // namespace qf
