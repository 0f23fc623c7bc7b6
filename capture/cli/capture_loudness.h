// capture_loudness.h: the sound levels of a capture: the one gain --loudness fixed (from the
// survey of capture_survey.h) applied, and what is handed on metered, so that every summary
// can say how loud the result is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "capture/cli/capture_options.h"
#include "capture/run/capture_run.h"
#include "capture/run/loudness_meter.h"

namespace qf {

// The true peak ceiling for a capture's sound: lower for a lossy encoder.
double truePeakCeiling(bool lossy);

// The sound on its way out: the fixed gain applied (no gain: the samples untouched) and
// metered.
class SoundLevels {
public:
    SoundLevels(const CaptureOptions& options, double gainDb);
    // The samples to hand on in place of these, valid until the next call.
    const int16_t* pass(const int16_t* samples, std::size_t count);
    // The sink with its sound (if it takes any) passed through these levels on its way in.
    CaptureSink wrap(CaptureSink sink);
    // "sound: -14.0 LUFS integrated, true peak -1.5 dBTP (gain +5.4 dB for -14 LUFS)"; empty
    // when the build cannot measure or no sound passed (a job of pictures only). A stretch
    // shorter than the meter's first block has no integrated loudness, and says so.
    std::string summary() const;

private:
    LoudnessMeter meter;
    std::optional<double> target;
    double gainDb;
    bool heard = false;
    int channels;
    uint64_t valuesHeard = 0;  // samples handed on, all channels
    std::vector<int16_t> scaled;
};

}  // namespace qf
