// The frame loop: passes drawn and shown until a key or the end of the music.
#include "show/frame_loop.h"

#include <cstring>

#include "base/fixed.h"
#include "base/memory_plan.h"
#include "base/phase.h"
#include "base/platform.h"
#include "base/timing.h"
#include "display/vga.h"
#include "music/module_image.h"
#include "music/play_info.h"
#include "music/sound_system.h"
#include "scenes/render_part.h"
#include "show/command_line.h"
#include "show/start_up.h"

namespace qf {

const int8_t PartSchedule[PART_COUNT + 1] = {0, 4, 10, 14, 18, 22, 26, 35, SHOW_END_POSITION};

std::atomic<uint16_t> frameCounter;
int32_t framesDrawn;
int32_t partStartFrames;
PassRecord lastPass;

namespace {
constexpr int TICKS_PER_ROW_SHIFT = 2;  // silent: one row per four ticks

double clockTicksSince(int16_t since) {
    int32_t elapsed = wrapSub(platformClock(), since);
    return wrapMul(elapsed, RETRACE_RATE) / CLOCK_RATE;
}

}  // namespace

void onRetrace() { frameCounter.fetch_add(1, std::memory_order_relaxed); }

uint16_t silentTick(uint16_t previousTick, int16_t startClock, int16_t partStartClock,
                    int32_t passesInPart) {
    uint16_t tick = wrapU16(truncToInt32(clockTicksSince(startClock)));
    if (tick == previousTick) {
        // The clock has not moved far enough: add the average ticks per pass of this part, so
        // that animation keeps moving on a clock far coarser than the pass rate.
        double perPass = clockTicksSince(partStartClock) / passesInPart;
        tick = wrapU16(truncToInt32(tick + perPass));
    }
    return tick;
}

int runFrameLoop() {
    framesDrawn = 0;
    uint16_t tick = 0;
    frameCounter.store(0);
    uint16_t partStartTick = 0;
    uint16_t partStartPosition = 0;
    int16_t startClock = wrap16(platformClock());
    int16_t partStartClock = startClock;
    std::memset(frameBuffer, 0, FRAME_BUFFER_BYTES);
    int16_t partIndex = -1;

    while (!platformKeyWaiting() && partIndex < PART_COUNT) {
        framesDrawn = wrapAdd(framesDrawn, 1);
        platformPassBegun(framesDrawn);

        uint16_t musicTime;
        if (!noSound) {
            tick = frameCounter.load(std::memory_order_relaxed);
            checkSound(getPlayInfo(&playInfo));
            musicTime = wrapU16(playInfo->position * ROWS_PER_POSITION + playInfo->row);
        } else {
            tick =
                silentTick(tick, startClock, partStartClock, wrapSub(framesDrawn, partStartFrames));
            musicTime = tick >> TICKS_PER_ROW_SHIFT;
        }
        int position = musicTime >> POSITION_SHIFT;

        // Equality, not "at least": a position that skips an entry does not advance the part.
        if (position == PartSchedule[partIndex + 1]) {
            partIndex++;
            partStartTick = tick;
            partStartPosition = static_cast<uint16_t>(PartSchedule[partIndex]);
            partStartFrames = framesDrawn;
            partStartClock = wrap16(platformClock());
        }
        uint16_t partTick = wrapU16(tick - partStartTick);
        lastPass = {framesDrawn, tick, musicTime, partIndex, partTick};
        platformPassRecorded(lastPass);

        if (partIndex < PART_COUNT)
            renderPart(partTick, partIndex, musicTime & ROW_MASK,
                       position - static_cast<int32_t>(partStartPosition), phaseOf(framesDrawn));

        if (partTick < FADE_IN_TICKS)
            setPaletteFaded(static_cast<int16_t>(FADE_WHITE - partTick));
        else if (partTick < FADE_HOLD_TICKS)
            setPaletteFaded(FADE_NONE);
        if (partIndex == PART_COUNT - 1 && position == FADE_OUT_POSITION)
            setPaletteFaded(static_cast<int16_t>(FADE_NONE - (musicTime & ROW_MASK)));

        presentFrame(videoMemory, frameBuffer, FRAME_BUFFER_WORDS);
    }

    if (!noSound) {
        // Playback stops before the module's data is released.
        checkSound(stopRetraceTimer());
        checkSound(stopModule(loadedModule));
        freeModuleImage(loadedModule);
        SoundError error = closeSound();
        if (error != SOUND_OK) reportCloseError(error);
    }
    setTextMode3();
    return 0;
}

void resetFrameLoop() {
    frameCounter.store(0);
    framesDrawn = 0;
    partStartFrames = 0;
    lastPass = {};
}

}  // namespace qf
