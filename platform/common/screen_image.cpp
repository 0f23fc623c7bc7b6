#include "platform/common/screen_image.h"

#include <algorithm>

#include "core/screen.h"
#include "platform/common/dac.h"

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

void renderScreenImage(const uint8_t* videoMemory, const uint8_t* dac, int width, int height,
                       std::vector<uint8_t>& rgb) {
    rgb.assign(static_cast<std::size_t>(width) * height * 3, 0);
    ScreenRect r = screenPictureRect(width, height);
    if (r.width <= 0 || r.height <= 0) return;

    // Step 1: the largest whole-number upscale, nearest neighbour.
    ScreenSize upscale = screenIntegerUpscale(r);
    int iw = upscale.width, ih = upscale.height;
    int sx = iw / SCREEN_WIDTH, sy = ih / SCREEN_HEIGHT;
    uint8_t colours[DAC_ENTRIES][3];
    for (int i = 0; i < DAC_ENTRIES; i++)
        for (int c = 0; c < 3; c++) colours[i][c] = dacTo8Bit(dac[3 * i + c]);

    // Step 2: one bilinear step from the integer-scaled picture to the final rectangle. The
    // integer picture is sampled directly from video memory, pixel centres aligned.
    auto sample = [&](int x, int y, int c) {
        return colours[videoMemory[(y / sy) * SCREEN_WIDTH + x / sx]][c];
    };
    for (int y = 0; y < r.height; y++) {
        double fy = (y + 0.5) * ih / r.height - 0.5;
        int y0 = std::clamp(static_cast<int>(fy < 0 ? -1 : fy), 0, ih - 1);
        int y1 = std::min(y0 + 1, ih - 1);
        double wy = std::clamp(fy - y0, 0.0, 1.0);
        for (int x = 0; x < r.width; x++) {
            double fx = (x + 0.5) * iw / r.width - 0.5;
            int x0 = std::clamp(static_cast<int>(fx < 0 ? -1 : fx), 0, iw - 1);
            int x1 = std::min(x0 + 1, iw - 1);
            double wx = std::clamp(fx - x0, 0.0, 1.0);
            uint8_t* out = &rgb[(static_cast<std::size_t>(r.y + y) * width + r.x + x) * 3];
            for (int c = 0; c < 3; c++) {
                double top = sample(x0, y0, c) * (1 - wx) + sample(x1, y0, c) * wx;
                double bottom = sample(x0, y1, c) * (1 - wx) + sample(x1, y1, c) * wx;
                out[c] = static_cast<uint8_t>(top * (1 - wy) + bottom * wy + 0.5);
            }
        }
    }
}
