// Tests and the capture program read the show's passes from the show itself (their scripts
// run inside its frame loop): the offline platform needs nothing more of its passes or song.
#include "base/platform.h"
#include "base/sound_device.h"

namespace qf {

void platformPassBegun(int32_t) {}
void platformPassRecorded(const PassRecord&) {}
void platformSongPositionBegins(int, int64_t) {}

}  // namespace qf
