// The time of each order position of a song, as the player reads it.
#include "music/song_timeline.h"

#include <libopenmpt/libopenmpt.h>

#include <cmath>

#include "base/timing.h"
#include "music/module_image.h"
#include "music/module_s3m.h"
#include "music/s3m/s3m_module.h"

namespace qf {

namespace {

// A song tick lasts this long divided by the tempo (tempo 125: 50 ticks a second).
constexpr double SONG_TICK_TEMPO_SECONDS = 2.5;

}  // namespace

std::vector<int64_t> orderPositionTicks(const std::vector<uint8_t>& s3mFile, int positions) {
    std::vector<int64_t> ticks;
    // The player's own reading of the song: libopenmpt works out the time of each order
    // position from the module's speed and tempo, the same way it does when it plays it.
    openmpt_module* player = openmpt_module_create_from_memory2(
        s3mFile.data(), s3mFile.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, nullptr, nullptr, nullptr);
    if (!player) return ticks;
    // The player mixes a whole number of samples per song tick (rate · 2.5 / tempo, cut down),
    // so the song reaches each position a little before its nominal time: the nominal length
    // of each position, in song ticks, at the samples the player gives them.
    int64_t frames = 0;
    double seconds = openmpt_module_set_position_order_row(player, 0, 0);
    for (int p = 0; p < positions; p++) {
        // The frame of tick k is drawn after the first k·630 samples of the song.
        ticks.push_back((frames + FRAMES_PER_RETRACE - 1) / FRAMES_PER_RETRACE);
        if (p + 1 == positions) break;
        int32_t tempo = openmpt_module_get_current_tempo(player);
        double next = openmpt_module_set_position_order_row(player, p + 1, 0);
        if (tempo <= 0) tempo = 1;
        auto songTicks =
            static_cast<int64_t>(std::llround((next - seconds) * tempo / SONG_TICK_TEMPO_SECONDS));
        frames += songTicks * static_cast<int64_t>(MIXING_RATE * SONG_TICK_TEMPO_SECONDS / tempo);
        seconds = next;
    }
    openmpt_module_destroy(player);
    return ticks;
}

const std::vector<int64_t>& showPositionTicks() {
    static const std::vector<int64_t> ticks = [] {
        std::optional<S3mModule> song = describeModuleSong(embeddedModuleBytes());
        return song ? orderPositionTicks(writeS3m(*song), SHOW_END_POSITION + 1)
                    : std::vector<int64_t>{};
    }();
    return ticks;
}

int64_t showEndTick() {
    const std::vector<int64_t>& ticks = showPositionTicks();
    return ticks.empty() ? 0 : ticks.back();
}

}  // namespace qf
