// The silent show on a virtual clock, for the jobs that look at its frames.
#include "capture/run/silent_show.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/offline/offline_platform.h"
#include "show/run_program.h"

namespace qf {

int runSilentShow(int k, const std::function<bool(const PassRecord&)>& afterPass) {
    resetOfflinePlatform();
    bool stop = false;
    OfflineScript& script = offlineScript();
    script.clock = [k] { return virtualClock(offlinePassBegun(), k); };
    script.keyWaiting = [&stop] { return stop; };
    script.framePresented = [&] {
        if (!afterPass(offlineLastPass())) stop = true;
    };
    int status = runProgram({"quarterframe", "-nosound"});
    resetOfflinePlatform();
    return status;
}

void copyUploadedDac(uint8_t out[DAC_BYTES]) {
    std::memcpy(out, offlineDac().entries, DAC_BYTES);
    std::memset(out + 3 * (DAC_ENTRIES - 1), 0, 3);
}

}  // namespace qf
