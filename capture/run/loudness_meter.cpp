// EBU R128 loudness and true peak by libebur128, and the one gain that meets a target.
#include "capture/run/loudness_meter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/timing.h"

#ifdef QF_HAVE_EBUR128
#include <ebur128.h>
#endif

namespace qf {

namespace {
constexpr double DB_PER_AMPLITUDE_DECADE = 20.0;
constexpr double NO_LEVEL = -std::numeric_limits<double>::infinity();
}  // namespace

#ifdef QF_HAVE_EBUR128

namespace {
double decibels(double amplitude) {
    return amplitude > 0 ? DB_PER_AMPLITUDE_DECADE * std::log10(amplitude) : NO_LEVEL;
}
}  // namespace

struct LoudnessMeter::State {
    ebur128_state* meter = nullptr;
    int channels = 1;
};

bool loudnessMeterAvailable() { return true; }

LoudnessMeter::LoudnessMeter(int channels) : state(new State) {
    state->channels = channels;
    state->meter = ebur128_init(static_cast<unsigned>(channels), MIXING_RATE,
                                EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
}

LoudnessMeter::~LoudnessMeter() {
    if (state->meter) ebur128_destroy(&state->meter);
}

void LoudnessMeter::add(const int16_t* samples, std::size_t count) {
    if (state->meter && count > 0)
        ebur128_add_frames_short(state->meter, samples,
                                 count / static_cast<std::size_t>(state->channels));
}

Loudness LoudnessMeter::result() const {
    Loudness l{NO_LEVEL, NO_LEVEL};
    if (!state->meter) return l;
    double lufs = 0;
    if (ebur128_loudness_global(state->meter, &lufs) == EBUR128_SUCCESS && std::isfinite(lufs))
        l.integratedLufs = lufs;
    double peak = 0;
    for (int c = 0; c < state->channels; c++) {
        double p = 0;
        if (ebur128_true_peak(state->meter, static_cast<unsigned>(c), &p) == EBUR128_SUCCESS)
            peak = std::max(peak, p);
    }
    l.truePeakDbtp = decibels(peak);
    return l;
}

#else

// Without the library nothing is measured: the jobs leave the figures out and refuse
// --loudness.
struct LoudnessMeter::State {};

bool loudnessMeterAvailable() { return false; }

LoudnessMeter::LoudnessMeter(int) : state(new State) {}

LoudnessMeter::~LoudnessMeter() = default;

void LoudnessMeter::add(const int16_t*, std::size_t) {}

Loudness LoudnessMeter::result() const { return {NO_LEVEL, NO_LEVEL}; }

#endif

double loudnessGainDb(const Loudness& measured, double targetLufs, double ceilingDbtp) {
    if (!std::isfinite(measured.integratedLufs)) return 0.0;
    double gain = targetLufs - measured.integratedLufs;
    if (std::isfinite(measured.truePeakDbtp))
        gain = std::min(gain, ceilingDbtp - measured.truePeakDbtp);
    return gain;
}

void applyGainDb(const int16_t* in, std::size_t count, double gainDb, std::vector<int16_t>& out) {
    double scale = std::pow(10.0, gainDb / DB_PER_AMPLITUDE_DECADE);
    out.resize(count);
    for (std::size_t i = 0; i < count; i++) {
        double v = std::floor(in[i] * scale + 0.5);
        v = std::clamp(v, static_cast<double>(INT16_MIN), static_cast<double>(INT16_MAX));
        out[i] = static_cast<int16_t>(v);
    }
}

}  // namespace qf
