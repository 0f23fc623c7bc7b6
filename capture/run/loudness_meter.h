// loudness_meter.h: the capture's sound measured as EBU R128 has it (integrated loudness and
// true peak, by libebur128), and the one fixed gain that brings it to a target loudness.
//
// A fixed gain keeps the music as it was mixed: no limiter, nothing that pumps, and the same
// samples on every run. Where the target would push the true peak past its ceiling, the gain
// is lowered instead, and the sound ends up quieter than asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace qf {

// The ceiling the true peak is held under, and the headroom added for a lossy encoder, whose
// decoded waveform may overshoot the samples it was given.
constexpr double TRUE_PEAK_CEILING_DBTP = -1.0;
constexpr double LOSSY_PEAK_MARGIN_DB = 0.5;

struct Loudness {
    double integratedLufs;  // -infinity for silence or less than one 400 ms block
    double truePeakDbtp;    // -infinity for silence
};

// Whether this build can measure (the browser's capture program is built without libebur128).
bool loudnessMeterAvailable();

class LoudnessMeter {
public:
    explicit LoudnessMeter(int channels);
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter&) = delete;
    LoudnessMeter& operator=(const LoudnessMeter&) = delete;

    // Interleaved 16-bit samples at the mixing rate; count is in samples, not frames.
    void add(const int16_t* samples, std::size_t count);
    Loudness result() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

// The gain in dB that makes `measured` read targetLufs, lowered so that its true peak stays at
// or below ceilingDbtp. 0 for a sound too short or too quiet to measure.
double loudnessGainDb(const Loudness& measured, double targetLufs, double ceilingDbtp);

// out = in scaled by gainDb, rounded to the nearest step and held inside 16 bits.
void applyGainDb(const int16_t* in, std::size_t count, double gainDb, std::vector<int16_t>& out);

}  // namespace qf
