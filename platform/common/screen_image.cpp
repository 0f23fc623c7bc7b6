// The 4:3 area of mode 13h inside an output of any size.
#include "platform/common/screen_image.h"

#include <algorithm>

#include "base/screen.h"

namespace qf {

namespace {
constexpr int ASPECT_WIDTH = 4;
constexpr int ASPECT_HEIGHT = 3;
}  // namespace

ScreenRect screenPictureRect(int outputWidth, int outputHeight) {
    int width = outputWidth;
    int height = outputWidth * ASPECT_HEIGHT / ASPECT_WIDTH;
    if (height > outputHeight) {
        height = outputHeight;
        width = outputHeight * ASPECT_WIDTH / ASPECT_HEIGHT;
    }
    return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

ScreenSize screenIntegerUpscale(const ScreenRect& picture) {
    return {SCREEN_WIDTH * std::max(1, picture.width / SCREEN_WIDTH),
            SCREEN_HEIGHT * std::max(1, picture.height / SCREEN_HEIGHT)};
}

}  // namespace qf
