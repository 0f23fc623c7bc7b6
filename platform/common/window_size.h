// window_size.h: the size a new window of the show gets.
#pragma once

#include "platform/common/screen_image.h"

namespace qf {

// The largest whole multiple of 320×240 (a 4:3 VGA screen with square pixels) that fits in
// nine tenths of the desktop in both directions; 320×240 itself on a smaller desktop.
ScreenSize defaultWindowSize(int desktopWidth, int desktopHeight);

}  // namespace qf
