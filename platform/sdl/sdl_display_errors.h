// sdl_display_errors.h: an X error or a lost display connection ends the show at once, from any
// thread, with one line on the error stream and status 1. Kept apart from sdl_platform.h: the
// Xlib header it needs defines names (KeyPress, ...) that the rest of the platform uses.
#pragma once

namespace qf {

// Before SDL starts.
void installDisplayErrorHandlers();

}  // namespace qf
