// screenshot.h: the picture on the screen as a file in the user's pictures folder.
//
// A screenshot is what the monitor showed, with crisp pixels: each of the 320×200 pixels
// becomes a block of 4 columns and 4 or 5 rows (nearest neighbour), so 1280×960 keeps the 4:3
// shape of the screen and nothing is smoothed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/screen.h"

namespace qf {

// Four times the screen as it is seen.
constexpr int SCREENSHOT_WIDTH = 4 * DISPLAY_WIDTH;    // 1280
constexpr int SCREENSHOT_HEIGHT = 4 * DISPLAY_HEIGHT;  // 960

// videoMemory (64000 bytes) through a DAC (768 six-bit components) into 1280·960·3 bytes.
void renderScreenshot(const uint8_t* videoMemory, const uint8_t* dac, std::vector<uint8_t>& rgb);

// The file name for a picture taken showMillis after the show began: quarterframe-1m05.250s.png.
std::string screenshotName(int64_t showMillis);

// Writes bytes to folder/name, or folder/name with "-2", "-3", ... before its extension when
// that is taken (nothing is overwritten). Returns the path written, or "" with why set.
std::string writeNewFile(const std::string& folder, const std::string& name,
                         const std::vector<uint8_t>& bytes, std::string& why);

}  // namespace qf
