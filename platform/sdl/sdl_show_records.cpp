// The desktop's window takes its frames as they are presented and its sound output keeps its
// own count: it needs nothing more of the show's passes or of its song.
#include "base/platform.h"
#include "base/sound_device.h"

namespace qf {

void platformPassBegun(int32_t) {}
void platformPassRecorded(const PassRecord&) {}
void platformSongPositionBegins(int, int64_t) {}

}  // namespace qf
