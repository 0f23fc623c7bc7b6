// The frame loop's passes, kept as the seam reports them for whoever runs the show offline (a
// test's or the capture's script reads them after each presented frame). The song's positions
// go to the script, for the tests of the mixer's word on them.
#include "base/platform.h"
#include "base/sound_device.h"
#include "platform/offline/offline_platform.h"

namespace qf {

namespace {
int32_t passBegun;
PassRecord lastRecord;
}  // namespace

void platformPassBegun(int32_t pass) { passBegun = pass; }
void platformPassRecorded(const PassRecord& record) { lastRecord = record; }

int32_t offlinePassBegun() { return passBegun; }
const PassRecord& offlineLastPass() { return lastRecord; }
void resetOfflinePasses() {
    passBegun = 0;
    lastRecord = {};
}

void platformSongPositionBegins(int position, int64_t frame) {
    if (offlineScript().songPositionBegins) offlineScript().songPositionBegins(position, frame);
}

}  // namespace qf
