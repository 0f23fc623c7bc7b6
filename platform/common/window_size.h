// window_size.h: the size a new window of the show gets.
#pragma once

#include "platform/common/screen_image.h"

namespace qf {

// The largest whole multiple of 320×240 (a 4:3 VGA screen with square pixels) that fits in the
// screen's usable area (the desktop less its panels) together with the frame a window manager
// puts around it; 320×240 itself on a smaller screen.
ScreenSize defaultWindowSize(int usableWidth, int usableHeight);

}  // namespace qf
