// capture_audio.h: the sound of a captured show, rendered only when the capture asks for it.
//
// The capture owns the clock: every tick it asks for the next 630 sample frames (1/70 s at
// 44100 Hz), and rendering them moves the retrace timer, so frameCounter and the player's
// position follow the audio exactly. This is the whole seam between the capture and the sound
// system; everything else in the capture knows only these calls.
#pragma once

#include <cstdint>
#include <vector>

#include "base/timing.h"

namespace qf {

// True when the audio comes from the module player; false while it is a silent stand-in, in
// which case the show runs silent ("-nosound") on a clock made from the capture's ticks.
bool captureAudioIsReal();

// Prepares a with-sound run on the capture device, mono or stereo; before the show starts.
bool captureAudioOpen(bool stereo);

// Renders the next tick: appends 630 sample frames (630 or 1260 int16, interleaved) to out
// and advances frameCounter by one.
void captureAudioAdvanceTick(std::vector<int16_t>& out);

// After the show: the device goes back to its program-start state.
void captureAudioClose();

}  // namespace qf
