// Print Screen saves the picture on the screen. On the PC the key never entered the keyboard
// buffer, so it does not end the show; here it keeps what the window shows at that moment.
#include <string>
#include <vector>

#include "base/platform.h"
#include "base/steady_nanos.h"
#include "platform/common/png/png_encoder.h"
#include "platform/common/screenshot.h"
#include "platform/common/system_services.h"
#include "platform/sdl/sdl_platform.h"

namespace qf {

namespace {
constexpr int64_t NANOS_PER_MILLI = 1000000;
int64_t showStartNanos = 0;  // main thread: when the window first opened
}  // namespace

void noteShowStart() {
    if (showStartNanos == 0) showStartNanos = steadyNanos();
}

bool isScreenshotKey(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN && !event.key.repeat &&
           event.key.keysym.scancode == SDL_SCANCODE_PRINTSCREEN;
}

void saveScreenshot(const ScreenFrame& frame) {
    std::vector<uint8_t> rgb;
    renderScreenshot(frame.pixels, frame.dac, rgb);
    std::vector<uint8_t> png =
        encodePng(SCREENSHOT_WIDTH, SCREENSHOT_HEIGHT, PNG_RGB, rgb.data(), PNG_LEVEL_FAST);
    std::string folder = userPicturesFolder();
    std::string why = "cannot compress the picture";
    int64_t shownFor = showStartNanos ? (steadyNanos() - showStartNanos) / NANOS_PER_MILLI : 0;
    std::string path = png.empty() ? "" : writeNewFile(folder, screenshotName(shownFor), png, why);
    if (path.empty())
        platformErrorWrite("quarterframe: cannot save a screenshot in " + folder + ": " + why +
                           "\n");
    else
        writeConsoleLine("screenshot " + path);
}

}  // namespace qf
