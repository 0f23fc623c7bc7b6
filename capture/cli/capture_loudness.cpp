// The levels of a capture's sound: the fixed gain applied, the result metered and told.
#include "capture/cli/capture_loudness.h"

#include <cmath>
#include <cstdio>

#include "base/timing.h"
#include "capture/cli/capture_report.h"

namespace qf {

double truePeakCeiling(bool lossy) {
    return lossy ? TRUE_PEAK_CEILING_DBTP - LOSSY_PEAK_MARGIN_DB : TRUE_PEAK_CEILING_DBTP;
}

SoundLevels::SoundLevels(const CaptureOptions& options, double gain)
    : meter(options.stereo ? 2 : 1),
      target(options.loudness),
      gainDb(gain),
      channels(options.stereo ? 2 : 1) {}

const int16_t* SoundLevels::pass(const int16_t* samples, std::size_t count) {
    if (target) {
        applyGainDb(samples, count, gainDb, scaled);
        samples = scaled.data();
    }
    meter.add(samples, count);
    heard = true;
    valuesHeard += count;
    return samples;
}

CaptureSink SoundLevels::wrap(CaptureSink sink) {
    if (!sink.audio) return sink;
    sink.audio = [this, audio = std::move(sink.audio)](const int16_t* samples, std::size_t count) {
        return audio(pass(samples, count), count);
    };
    return sink;
}

std::string SoundLevels::summary() const {
    if (!loudnessMeterAvailable() || !heard) return "";
    Loudness l = meter.result();
    auto level = [](double value, const char* unit) {
        char text[32];
        if (std::isfinite(value))
            std::snprintf(text, sizeof text, "%.1f %s", value, unit);
        else
            std::snprintf(text, sizeof text, "silent");
        return std::string(text);
    };
    // EBU R128 gates 400 ms blocks: a shorter stretch is not silent, only unmeasured.
    constexpr uint64_t BLOCK_MS = 400, MS_PER_SECOND = 1000;
    bool tooShort = valuesHeard * MS_PER_SECOND <
                    BLOCK_MS * static_cast<uint64_t>(MIXING_RATE) * static_cast<uint64_t>(channels);
    std::string integrated = tooShort ? "no integrated loudness (under 0.4 s)"
                                      : level(l.integratedLufs, "LUFS") + " integrated";
    std::string line = "sound: " + integrated + ", true peak " + level(l.truePeakDbtp, "dBTP");
    if (target) {
        char gain[64];
        std::snprintf(gain, sizeof gain, " (gain %+.1f dB for %g LUFS)", gainDb, *target);
        line += gain;
    }
    return line;
}

}  // namespace qf
