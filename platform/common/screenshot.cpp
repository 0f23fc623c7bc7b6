#include "platform/common/screenshot.h"

#include <cstdio>

#include "base/screen.h"
#include "platform/common/dac.h"
#include "platform/common/system_services.h"

namespace qf {

namespace {
constexpr int RGB = 3;
constexpr int MAX_SAME_NAMES = 1000;  // quarterframe-…-2.png up to -1000, then give up
}  // namespace

void renderScreenshot(const uint8_t* videoMemory, const uint8_t* dac, std::vector<uint8_t>& rgb) {
    rgb.resize(std::size_t(SCREENSHOT_WIDTH) * SCREENSHOT_HEIGHT * RGB);
    uint8_t* out = rgb.data();
    for (int y = 0; y < SCREENSHOT_HEIGHT; y++) {
        const uint8_t* row = videoMemory + (y / SCREENSHOT_PIXEL_ROWS) * SCREEN_WIDTH;
        for (int x = 0; x < SCREENSHOT_WIDTH; x++) {
            const uint8_t* colour = dac + RGB * row[x / SCREENSHOT_PIXEL_COLUMNS];
            for (int c = 0; c < RGB; c++) *out++ = dacTo8Bit(colour[c]);
        }
    }
}

std::string screenshotName(int64_t showMillis) {
    if (showMillis < 0) showMillis = 0;
    char name[64];
    std::snprintf(name, sizeof name, "quarterframe-%lldm%02lld.%03llds.png",
                  static_cast<long long>(showMillis / 60000),
                  static_cast<long long>(showMillis / 1000 % 60),
                  static_cast<long long>(showMillis % 1000));
    return name;
}

std::string writeNewFile(const std::string& folder, const std::string& name,
                         const std::vector<uint8_t>& bytes, std::string& why) {
    std::size_t dot = name.rfind('.');
    std::string stem = name.substr(0, dot),
                extension = dot == std::string::npos ? "" : name.substr(dot);
    for (int n = 1; n <= MAX_SAME_NAMES; n++) {
        std::string path =
            pathInFolder(folder, n == 1 ? name : stem + "-" + std::to_string(n) + extension);
        switch (writeFileIfNew(path, bytes, why)) {
        case NewFile::WRITTEN: return path;
        case NewFile::TAKEN: continue;
        case NewFile::FAILED: return "";
        }
    }
    why = "too many pictures of that name";
    return "";
}

}  // namespace qf
