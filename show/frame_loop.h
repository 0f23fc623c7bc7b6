// frame_loop.h: the passes that draw and show frames until a key or the end of the music,
// the part timeline, and the shutdown.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/platform.h"
#include "base/timing.h"
#include "scenes/parts.h"
#include "show/part_schedule.h"

namespace qf {

constexpr int FADE_IN_TICKS = 64;    // white to unfaded over a part's first 64 ticks
constexpr int FADE_HOLD_TICKS = 96;  // then the unfaded palette again until tick 96

extern std::atomic<uint16_t> frameCounter;  // advanced by onRetrace on the sound system's timer
extern int32_t framesDrawn;                 // passes begun
extern int32_t partStartFrames;             // framesDrawn of the pass the current part began in

// The retrace callback: one tick of frameCounter per displayed frame.
void onRetrace();

// What the last pass computed, for the capture tool's timeline and the tests.
extern PassRecord lastPass;

// The 70 Hz tick of a silent pass, from clock() readings (one or, when refined, two).
uint16_t silentTick(uint16_t previousTick, int16_t startClock, int16_t partStartClock,
                    int32_t passesInPart);

// Runs the frame loop and the shutdown; returns 0.
int runFrameLoop();

void resetFrameLoop();

}  // namespace qf
