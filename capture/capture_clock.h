// capture_clock.h: the one clock of a capture. 70 retrace ticks a second (the VGA's refresh in
// mode 13h), 630 sample frames of 44100 Hz audio per tick, one source video frame per tick.
#pragma once

namespace qf {

constexpr int CAPTURE_SAMPLE_RATE = 44100;
constexpr int CAPTURE_TICKS_PER_SECOND = 70;
constexpr int CAPTURE_SAMPLES_PER_TICK = CAPTURE_SAMPLE_RATE / CAPTURE_TICKS_PER_SECOND;  // 630
static_assert(CAPTURE_SAMPLES_PER_TICK * CAPTURE_TICKS_PER_SECOND == CAPTURE_SAMPLE_RATE);

}  // namespace qf
