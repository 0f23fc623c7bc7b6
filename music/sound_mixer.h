// sound_mixer.h: the mixer behind every sound device, with the module player and the retrace
// timer it drives.
//
// The device pulls frames; the mixer renders them with the module player, notes which order
// position and row each stretch of frames belongs to, and calls the retrace callback each time
// the frame count passes a multiple of the retrace period. Picture and music therefore share
// one clock: the device's sample clock (for an output on its own clock the sound system
// times the callbacks by what is heard, and the mixer's own does nothing).
#pragma once

#include <cstdint>
#include <vector>

#include "music/sound_system.h"

namespace qf {

// The device's pull: renders `frames` frames of the open format.
void mixSound(int16_t* samples, int frames, void* user);

// Starts a fresh stream of `channels` channels (1 or 2): silence, no module, no timer.
void mixerOpen(int rate, int channels);
// Everything off; the device must have stopped pulling.
void mixerClose();

// Hands an S3M file image to the player; it starts with the next pulled frame, at row 0 of
// order position startPosition.
SoundError mixerStartModule(const std::vector<uint8_t>& s3mFile, int startPosition = 0);
void mixerStopModule();
bool mixerPlaying();

// Returns the frame count at which the first callback falls due.
int64_t mixerStartRetrace(int framesPerRetrace, void (*callback)());
void mixerStopRetrace();
bool mixerRetraceRunning();

int64_t mixerFramesMixed();
// Steady-clock nanoseconds of the last pull, for telling a stalled output.
int64_t mixerLastPullNanos();

// The order position and row the player was at when it rendered frame `frames` − 1; before
// the module started: position 0, row 0; after its end: where it ended.
struct MixedRow {
    uint16_t position;
    uint16_t row;
};
MixedRow mixerRowAt(int64_t frames);

// Chosen for comfort: hard-panned channels at full width tire the ears on headphones.
constexpr int STEREO_SEPARATION_PERCENT = 75;

}  // namespace qf
