#include "capture/run/show_timeline.h"

#include <libopenmpt/libopenmpt.h>

#include <cmath>

#include "base/timing.h"
#include "music/module_image.h"
#include "music/module_s3m.h"
#include "music/sound_system.h"
#include "platform/offline/offline_platform.h"

namespace qf {

namespace {

// The player's own reading of the song: libopenmpt works out the time of each order position
// from the module's speed and tempo, the same way it does when it plays it.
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
    std::vector<uint8_t> file = writeS3m(describeLoadedModule(*image));
    openmpt_module* player = openmpt_module_create_from_memory2(
        file.data(), file.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, nullptr, nullptr, nullptr);
    if (player) {
        for (int p = 0; p <= SHOW_END_POSITION; p++) {
            double seconds = openmpt_module_set_position_order_row(player, p, 0);
            // The frame of tick k is drawn after the first k·630 samples of the song.
            ticks.push_back(
                static_cast<int64_t>(std::ceil(seconds * MIXING_RATE / FRAMES_PER_RETRACE)));
        }
        openmpt_module_destroy(player);
    }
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
