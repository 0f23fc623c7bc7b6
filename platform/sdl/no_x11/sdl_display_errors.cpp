// Without X11 (Windows, macOS) a failing display reaches the show through SDL's own return
// values and events: there is no library handler that would end the process from under it.
#include "platform/sdl/sdl_display_errors.h"

namespace qf {

void installDisplayErrorHandlers() {}

}  // namespace qf
