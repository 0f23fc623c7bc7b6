// The size a new window of the show gets.
#include "platform/common/window_size.h"

#include <algorithm>

#include "base/screen.h"

namespace qf {

namespace {
constexpr int WINDOW_STEP_WIDTH = DISPLAY_WIDTH;
constexpr int WINDOW_STEP_HEIGHT = DISPLAY_HEIGHT;
// Room for a window manager's frame: a title bar and borders, as the common desktops draw
// them (20..40 pixels of title, a few of border). On a 1366×768 laptop screen this is what
// lets three steps (960×720) fit.
constexpr int FRAME_WIDTH = 16;
constexpr int FRAME_HEIGHT = 48;
}  // namespace

ScreenSize defaultWindowSize(int usableWidth, int usableHeight) {
    // In 64 bits, so that no screen size can overflow.
    long long width = static_cast<long long>(usableWidth) - FRAME_WIDTH;
    long long height = static_cast<long long>(usableHeight) - FRAME_HEIGHT;
    long long factor =
        std::max(1LL, std::min(width / WINDOW_STEP_WIDTH, height / WINDOW_STEP_HEIGHT));
    return {static_cast<int>(WINDOW_STEP_WIDTH * factor),
            static_cast<int>(WINDOW_STEP_HEIGHT * factor)};
}

}  // namespace qf
