// The mixer: the module player, the row it is at, and the retrace timer it drives.
#include "music/sound_mixer.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

#include "base/sound_device.h"
#include "base/steady_nanos.h"
#include "music/sound_errors.h"

namespace qf {

namespace {
// Rows are noted once per stretch of at most this many frames (1.5 ms): well below what an
// eye can match to a sound, and a stretch also ends at every retrace and at every pull's end.
constexpr int MIX_STRETCH_FRAMES = 64;
// Stretches remembered: at 64 frames about 24 s, far more than any output latency.
constexpr std::size_t HISTORY_ENTRIES = 16384;

struct HistoryEntry {
    int64_t endFrame;  // frames mixed when the stretch ended
    MixedRow row;      // the player's position at that moment
};

struct Mixer {
    std::mutex lock;  // held for a whole pull, and by the calls that change what plays
    int rate = 0;
    int channels = 1;
    openmpt_module* module = nullptr;
    bool songEnded = false;      // the player has rendered its last frame
    bool lastRowPassed = false;  // the player has left the last row: its position means nothing
    MixedRow lastRow{};
    void (*retrace)() = nullptr;
    int framesPerRetrace = 0;
    int64_t nextRetrace = 0;
    std::atomic<int64_t> framesMixed{0};
    std::atomic<int64_t> lastPull{0};
};
Mixer mixer;

// Written by the pulling thread, read by the frame loop: a lock of its own, held only briefly.
struct History {
    std::mutex lock;
    std::array<HistoryEntry, HISTORY_ENTRIES> entries;
    std::size_t count = 0;  // entries ever written
};
History history;

MixedRow playerRow() {
    return {static_cast<uint16_t>(openmpt_module_get_current_order(mixer.module)),
            static_cast<uint16_t>(openmpt_module_get_current_row(mixer.module))};
}

void note(int64_t endFrame, MixedRow row) {
    std::lock_guard guard(history.lock);
    history.entries[history.count % HISTORY_ENTRIES] = {endFrame, row};
    history.count++;
}

void clearHistory() {
    std::lock_guard guard(history.lock);
    history.count = 0;
}

// Playing the order list once, the player goes back to order 0 when it leaves the last row,
// while the last notes ring out. An order position that goes backwards is that moment: from
// then on the position stays where the song ended. A new position is said to have begun with
// the stretch that reached it.
void noteRow(int64_t startFrame, int64_t endFrame) {
    MixedRow row = playerRow();
    if (row.position < mixer.lastRow.position) mixer.lastRowPassed = true;
    if (mixer.lastRowPassed) return;
    if (row.position != mixer.lastRow.position)
        platformSongPositionBegins(row.position, startFrame);
    mixer.lastRow = row;
    note(endFrame, row);
}

// Renders one stretch with the player, or silence when nothing plays any more.
void renderStretch(int16_t* out, int frames) {
    std::size_t rendered = 0;
    if (mixer.module && !mixer.songEnded) {
        rendered =
            mixer.channels == 1
                ? openmpt_module_read_mono(mixer.module, mixer.rate, frames, out)
                : openmpt_module_read_interleaved_stereo(mixer.module, mixer.rate, frames, out);
        // The song is over: keep reporting where it ended, and fall silent.
        if (rendered < static_cast<std::size_t>(frames)) mixer.songEnded = true;
    }
    std::fill(out + rendered * mixer.channels, out + frames * mixer.channels, int16_t{0});
}
}  // namespace

void mixSound(int16_t* samples, int frames, void*) {
    std::lock_guard guard(mixer.lock);
    mixer.lastPull.store(steadyNanos());
    while (frames > 0) {
        int64_t mixed = mixer.framesMixed.load();
        int stretch = std::min(frames, MIX_STRETCH_FRAMES);
        if (mixer.retrace)
            stretch = static_cast<int>(std::min<int64_t>(stretch, mixer.nextRetrace - mixed));
        bool wasPlaying = mixer.module && !mixer.songEnded;
        renderStretch(samples, stretch);
        mixed += stretch;
        mixer.framesMixed.store(mixed);
        if (wasPlaying && !mixer.songEnded) noteRow(mixed - stretch, mixed);
        if (mixer.retrace && mixed == mixer.nextRetrace) {
            mixer.nextRetrace += mixer.framesPerRetrace;
            mixer.retrace();
        }
        samples += stretch * mixer.channels;
        frames -= stretch;
    }
}

void mixerOpen(int rate, int channels) {
    mixerClose();
    std::lock_guard guard(mixer.lock);
    mixer.rate = rate;
    mixer.channels = channels;
    mixer.framesMixed.store(0);
    mixer.lastPull.store(steadyNanos());
}

void mixerClose() {
    mixerStopRetrace();
    mixerStopModule();
    std::lock_guard guard(mixer.lock);
    // The count stays until the next open: once the output is closed it is the exact number of
    // frames that output took.
    clearHistory();
}

SoundError mixerStartModule(const std::vector<uint8_t>& s3mFile, int startPosition) {
    int error = 0;
    openmpt_module* module = openmpt_module_create_from_memory2(
        s3mFile.data(), s3mFile.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, &error, nullptr, nullptr);
    if (!module) return SOUND_ERROR_PLAYER;
    // Play the order list once: the show ends at its last positions, and a player that looped
    // back to the start would report positions the timeline has already passed.
    openmpt_module_set_repeat_count(module, 0);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT,
                                    STEREO_SEPARATION_PERCENT);
    // No dither: its noise is seeded afresh for every module, and the same show must sound
    // the same to the sample every time (captures of the same stretch are identical).
    openmpt_module_ctl_set_integer(module, "dither", 0);
    // The player works out the song's speed and tempo at that position as it seeks.
    if (startPosition != 0) openmpt_module_set_position_order_row(module, startPosition, 0);
    mixerStopModule();
    std::lock_guard guard(mixer.lock);
    clearHistory();
    mixer.module = module;
    mixer.songEnded = false;
    mixer.lastRowPassed = false;
    mixer.lastRow = playerRow();
    note(mixer.framesMixed.load(), mixer.lastRow);
    platformSongPositionBegins(mixer.lastRow.position, mixer.framesMixed.load());
    return SOUND_OK;
}

void mixerStopModule() {
    std::lock_guard guard(mixer.lock);
    if (mixer.module) openmpt_module_destroy(mixer.module);
    mixer.module = nullptr;
    mixer.songEnded = false;
}

bool mixerPlaying() {
    std::lock_guard guard(mixer.lock);
    return mixer.module != nullptr;
}

int64_t mixerStartRetrace(int framesPerRetrace, void (*callback)()) {
    std::lock_guard guard(mixer.lock);
    mixer.framesPerRetrace = framesPerRetrace;
    mixer.nextRetrace = mixer.framesMixed.load() + framesPerRetrace;
    mixer.retrace = callback;
    return mixer.nextRetrace;
}

void mixerStopRetrace() {
    std::lock_guard guard(mixer.lock);
    mixer.retrace = nullptr;
}

bool mixerRetraceRunning() {
    std::lock_guard guard(mixer.lock);
    return mixer.retrace != nullptr;
}

int64_t mixerFramesMixed() { return mixer.framesMixed.load(); }
int64_t mixerLastPullNanos() { return mixer.lastPull.load(); }

MixedRow mixerRowAt(int64_t frames) {
    std::lock_guard guard(history.lock);
    if (history.count == 0) return {0, 0};
    std::size_t kept = std::min(history.count, HISTORY_ENTRIES);
    std::size_t first = history.count - kept;
    auto at = [&](std::size_t i) -> const HistoryEntry& {
        return history.entries[(first + i) % HISTORY_ENTRIES];
    };
    // The first stretch that ends at or after the frame holds it; older frames than the
    // history keeps take its oldest entry, newer ones its newest.
    std::size_t lo = 0, hi = kept - 1;
    while (lo < hi) {
        std::size_t mid = (lo + hi) / 2;
        if (at(mid).endFrame >= frames)
            hi = mid;
        else
            lo = mid + 1;
    }
    return at(lo).row;
}

}  // namespace qf
