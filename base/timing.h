// timing.h: the rates the show keeps time by, and where in the song it ends.
#pragma once

#include <cstdint>

namespace qf {

// Mode 13h refreshes 70 times a second; the show's timeline counts those retraces.
constexpr int32_t RETRACE_RATE = 70;
// The music is mixed at 44100 sample frames a second: 630 of them per retrace.
constexpr int32_t MIXING_RATE = 44100;
constexpr int32_t FRAMES_PER_RETRACE = MIXING_RATE / RETRACE_RATE;
static_assert(FRAMES_PER_RETRACE * RETRACE_RATE == MIXING_RATE);

// The PC's timer chip ticks clock() 18.2 times a second: 182 ticks in ten seconds.
constexpr int32_t CLOCK_TICKS_PER_TEN_SECONDS = 182;
constexpr double CLOCK_RATE = CLOCK_TICKS_PER_TEN_SECONDS / 10.0;

// The last order position fades the last part to black; the show ends when the next begins.
constexpr int FADE_OUT_POSITION = 47;
constexpr int SHOW_END_POSITION = FADE_OUT_POSITION + 1;

}  // namespace qf
