// song_timeline.h: when a song reaches each of its order positions, in retrace ticks (1/70 s
// of its own time), as the player works it out from the song's speed and tempo.
#pragma once

#include <cstdint>
#include <vector>

namespace qf {

// Entry p: the first tick at order position p, for p = 0 .. positions − 1, of the S3M file
// `s3mFile`. Empty when the player cannot read the file.
std::vector<int64_t> orderPositionTicks(const std::vector<uint8_t>& s3mFile, int positions);

// The show's own song: entry p the first tick at order position p, for p = 0 .. 48 (48: the
// show's end), read once, from the embedded module as stored, on the first call; the sound
// system is not started for it. Empty when the song cannot be read.
const std::vector<int64_t>& showPositionTicks();

// The tick at which the show ends (position 48 begins), or 0 when unknown.
int64_t showEndTick();

}  // namespace qf
