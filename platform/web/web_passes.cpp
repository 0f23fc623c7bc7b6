// The show's passes as the page's platform hears of them through the seam: the pass that the
// clock readings belong to, and what the newest pass computed.
#include "base/platform.h"
#include "platform/web/web_platform.h"

namespace qf {

namespace {
int32_t passNow = 0;  // 0 while the show makes its tables, before its first pass
PassRecord newest{};
}  // namespace

void platformPassBegun(int32_t pass) { passNow = pass; }
void platformPassRecorded(const PassRecord& record) { newest = record; }

int32_t currentPass() { return passNow; }
const PassRecord& newestPass() { return newest; }

void resetPasses() {
    passNow = 0;
    newest = {};
}

}  // namespace qf
