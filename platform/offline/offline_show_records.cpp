// Tests and the capture program read the show's passes from the show itself (their scripts
// run inside its frame loop): the offline platform needs nothing more of its passes. The
// song's positions go to the script, for the tests of the mixer's word on them.
#include "base/platform.h"
#include "base/sound_device.h"
#include "platform/offline/offline_platform.h"

namespace qf {

void platformPassBegun(int32_t) {}
void platformPassRecorded(const PassRecord&) {}

void platformSongPositionBegins(int position, int64_t frame) {
    if (offlineScript().songPositionBegins) offlineScript().songPositionBegins(position, frame);
}

}  // namespace qf
