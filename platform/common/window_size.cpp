// The size a new window of the show gets.
#include "platform/common/window_size.h"

#include <algorithm>

#include "base/screen.h"

namespace qf {

namespace {
constexpr int WINDOW_STEP_WIDTH = DISPLAY_WIDTH;
constexpr int WINDOW_STEP_HEIGHT = DISPLAY_HEIGHT;
constexpr int DESKTOP_SHARE_PERCENT = 90;
}  // namespace

ScreenSize defaultWindowSize(int desktopWidth, int desktopHeight) {
    // In 64 bits, so that no desktop size can overflow the share.
    long long usableWidth = static_cast<long long>(desktopWidth) * DESKTOP_SHARE_PERCENT / 100;
    long long usableHeight = static_cast<long long>(desktopHeight) * DESKTOP_SHARE_PERCENT / 100;
    long long factor =
        std::max(1LL, std::min(usableWidth / WINDOW_STEP_WIDTH, usableHeight / WINDOW_STEP_HEIGHT));
    return {static_cast<int>(WINDOW_STEP_WIDTH * factor),
            static_cast<int>(WINDOW_STEP_HEIGHT * factor)};
}

}  // namespace qf
