// sample_synth.h: makes an instrument's 8-bit sample from its synthesis parameters.
//
// Synths and their parameters (times in seconds, frequencies in Hz):
//   kick   rate length start-hz end-hz sweep decay click drive peak fade
//   snare  rate length tone-hz tone-decay noise-decay tone noise highpass-hz peak fade
//   hat    rate length decay highpass-hz metal peak fade
//   tone   rate cycle wave [width] loop-cycles voices voice-gains cutoff slope
//          attack-cycles attack-cutoff fade-in peak
// The drums are one-shots that start at 0 and fade to 0. A tone is band-limited additive
// synthesis: every partial completes whole cycles over the loop, so the loop joins without
// a step; before the loop, an attack whose low-pass opens from attack-cutoff down to cutoff
// (both in harmonics of the fundamental). A tone's pitch at the reference note is rate/cycle.
#pragma once

#include "music/s3m/s3m_module.h"
#include "tools/songc/song_source.h"

namespace qf {

// Throws SongError for a missing, unknown or out-of-range parameter.
S3mInstrument synthesizeInstrument(const SongInstrument& instrument);

}  // namespace qf
