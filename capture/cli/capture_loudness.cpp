// The levels of a capture's sound: the fixed gain applied, the result metered and told.
#include "capture/cli/capture_loudness.h"

#include <cmath>
#include <cstdio>

#include "capture/cli/capture_report.h"

namespace qf {

double truePeakCeiling(bool lossy) {
    return lossy ? TRUE_PEAK_CEILING_DBTP - LOSSY_PEAK_MARGIN_DB : TRUE_PEAK_CEILING_DBTP;
}

SoundLevels::SoundLevels(const CaptureOptions& options, double gain)
    : meter(options.stereo ? 2 : 1), target(options.loudness), gainDb(gain) {}

const int16_t* SoundLevels::pass(const int16_t* samples, std::size_t count) {
    if (target) {
        applyGainDb(samples, count, gainDb, scaled);
        samples = scaled.data();
    }
    meter.add(samples, count);
    heard = true;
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
    std::string line = "sound: " + level(l.integratedLufs, "LUFS") + " integrated, true peak " +
                       level(l.truePeakDbtp, "dBTP");
    if (target) {
        char gain[64];
        std::snprintf(gain, sizeof gain, " (gain %+.1f dB for %g LUFS)", gainDb, *target);
        line += gain;
    }
    return line;
}

}  // namespace qf
