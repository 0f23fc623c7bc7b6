// The show's order positions in ticks, from the song as the show loads it.
#include "capture/run/show_timeline.h"

#include "base/timing.h"
#include "music/module_image.h"
#include "music/module_s3m.h"
#include "music/song_timeline.h"
#include "music/sound_system.h"
#include "platform/offline/offline_platform.h"

namespace qf {

namespace {

// The song as the show plays it, from the loaded module image on the offline platform's
// capture device, read by the player for the time of each position.
std::vector<int64_t> readPositionTicks() {
    std::vector<int64_t> ticks;
    resetOfflinePlatform();
    offlineScript().soundCard = OfflineSoundCard::CAPTURE;
    if (setSoundDefaults() != SOUND_OK || detectSoundDevice() != SOUND_OK ||
        initSound() != SOUND_OK) {
        resetOfflinePlatform();
        return ticks;
    }
    ModuleImage* image = loadModuleImage(embeddedModuleImage());
    ticks = orderPositionTicks(writeS3m(describeLoadedModule(*image)), SHOW_END_POSITION + 1);
    freeModuleImage(image);
    closeSound();
    resetOfflinePlatform();
    return ticks;
}

}  // namespace

const std::vector<int64_t>& showPositionTicks() {
    static const std::vector<int64_t> ticks = readPositionTicks();
    return ticks;
}

int64_t showEndTick() {
    const std::vector<int64_t>& ticks = showPositionTicks();
    return ticks.empty() ? 0 : ticks.back();
}

}  // namespace qf
