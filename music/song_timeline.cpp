// The time of each order position of a song, as the player reads it.
#include "music/song_timeline.h"

#include <libopenmpt/libopenmpt.h>

#include <cmath>

#include "base/timing.h"

namespace qf {

std::vector<int64_t> orderPositionTicks(const std::vector<uint8_t>& s3mFile, int positions) {
    std::vector<int64_t> ticks;
    // The player's own reading of the song: libopenmpt works out the time of each order
    // position from the module's speed and tempo, the same way it does when it plays it.
    openmpt_module* player = openmpt_module_create_from_memory2(
        s3mFile.data(), s3mFile.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, nullptr, nullptr, nullptr);
    if (!player) return ticks;
    for (int p = 0; p < positions; p++) {
        double seconds = openmpt_module_set_position_order_row(player, p, 0);
        // The frame of tick k is drawn after the first k·630 samples of the song.
        ticks.push_back(
            static_cast<int64_t>(std::ceil(seconds * MIXING_RATE / FRAMES_PER_RETRACE)));
    }
    openmpt_module_destroy(player);
    return ticks;
}

}  // namespace qf
