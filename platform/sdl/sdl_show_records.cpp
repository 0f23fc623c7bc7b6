// The desktop's window paces the show by the ticks of its passes (sdl_frame_pace.cpp); it
// needs nothing more of them, and its sound output keeps its own count of the song.
#include "base/platform.h"
#include "base/sound_device.h"

namespace qf {

void platformPassBegun(int32_t) {}
void platformSongPositionBegins(int, int64_t) {}

}  // namespace qf
