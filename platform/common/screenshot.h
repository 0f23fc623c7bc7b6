// screenshot.h: the picture on the screen as a file in the user's pictures folder.
//
// A screenshot is what the monitor showed, with crisp pixels: each of the 320×200 pixels
// becomes a block of 5 columns and 6 rows, so 1600×1200 has exactly the 4:3 shape of the
// screen, every pixel the same size, and nothing is smoothed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/screen.h"

namespace qf {

// Whole factors in both directions: 5 × 320 by 6 × 200 is five times the screen as it is seen.
constexpr int SCREENSHOT_PIXEL_COLUMNS = 5;
constexpr int SCREENSHOT_PIXEL_ROWS = 6;
constexpr int SCREENSHOT_WIDTH = SCREENSHOT_PIXEL_COLUMNS * SCREEN_WIDTH;  // 1600
constexpr int SCREENSHOT_HEIGHT = SCREENSHOT_PIXEL_ROWS * SCREEN_HEIGHT;   // 1200
static_assert(SCREENSHOT_WIDTH * DISPLAY_HEIGHT == SCREENSHOT_HEIGHT * DISPLAY_WIDTH,
              "a screenshot keeps the screen's 4:3 shape");

// videoMemory (64000 bytes) through a DAC (768 six-bit components) into 1600·1200·3 bytes.
void renderScreenshot(const uint8_t* videoMemory, const uint8_t* dac, std::vector<uint8_t>& rgb);

// The file name for a picture taken showMillis after the show began: quarterframe-1m05.250s.png.
std::string screenshotName(int64_t showMillis);

// Writes bytes to folder/name, or folder/name with "-2", "-3", ... before its extension when
// that is taken (nothing is overwritten). Returns the path written, or "" with why set.
std::string writeNewFile(const std::string& folder, const std::string& name,
                         const std::vector<uint8_t>& bytes, std::string& why);

}  // namespace qf
