// Loudness as EBU R128 measures it, and the one gain that reaches a target under a true peak
// ceiling.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "base/timing.h"
#include "capture/cli/capture_loudness.h"
#include "capture/run/loudness_meter.h"

namespace qf {

namespace {

constexpr double NONE = -std::numeric_limits<double>::infinity();

// A sine on every channel, its peak at peakDbfs.
std::vector<int16_t> sine(double hertz, double peakDbfs, double seconds, int channels) {
    std::vector<int16_t> samples;
    double amplitude = INT16_MAX * std::pow(10.0, peakDbfs / 20.0);
    int frames = static_cast<int>(seconds * MIXING_RATE);
    for (int i = 0; i < frames; i++) {
        auto v = static_cast<int16_t>(
            std::lround(amplitude * std::sin(2 * M_PI * hertz * i / MIXING_RATE)));
        for (int c = 0; c < channels; c++) samples.push_back(v);
    }
    return samples;
}

TEST(LoudnessMeter, ReadsTheReferenceSine) {
    if (!loudnessMeterAvailable()) GTEST_SKIP() << "built without libebur128";
    // The standard's calibration: a 1 kHz stereo sine at -23 dBFS reads -23 LUFS; one channel
    // alone is 3 dB less.
    struct Case {
        int channels;
        double peakDbfs, lufs;
    } cases[] = {{2, -23.0, -23.0}, {2, -6.0, -6.0}, {1, -23.0, -26.0}};
    for (const Case& c : cases) {
        std::vector<int16_t> samples = sine(1000, c.peakDbfs, 5, c.channels);
        LoudnessMeter meter(c.channels);
        // Fed in uneven pieces, as ticks arrive.
        for (std::size_t i = 0; i < samples.size(); i += 630 * c.channels * 3)
            meter.add(samples.data() + i,
                      std::min<std::size_t>(630 * c.channels * 3, samples.size() - i));
        Loudness l = meter.result();
        EXPECT_NEAR(l.integratedLufs, c.lufs, 0.1) << c.channels << " " << c.peakDbfs;
        EXPECT_NEAR(l.truePeakDbtp, c.peakDbfs, 0.1) << c.channels << " " << c.peakDbfs;
    }
    LoudnessMeter silent(2);
    std::vector<int16_t> zeros(MIXING_RATE * 2, 0);
    silent.add(zeros.data(), zeros.size());
    EXPECT_EQ(silent.result().integratedLufs, NONE);
    EXPECT_EQ(silent.result().truePeakDbtp, NONE);
}

TEST(LoudnessMeter, OneGainToTheTargetUnlessThePeakForbids) {
    struct Case {
        const char* what;
        Loudness measured;
        double gain;
    } cases[] = {
        {"raised to the target", {-20.0, -9.0}, 6.0},
        {"lowered to the target", {-8.0, 0.5}, -6.0},
        {"raised only as far as the peak allows", {-20.0, -4.0}, 3.0},
        {"lowered further for a peak over the ceiling", {-14.0, 0.0}, -1.0},
        {"silence or too short: left alone", {NONE, NONE}, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(loudnessGainDb(c.measured, -14.0, -1.0), c.gain) << c.what;
}

TEST(LoudnessMeter, GainRoundsToTheNearestStepAndStaysInSixteenBits) {
    const int16_t in[] = {0, 1, -1, 3, -3, 20000, -20000, 30000, -30000};
    std::vector<int16_t> out;
    applyGainDb(in, std::size(in), 0.0, out);
    EXPECT_EQ(out, std::vector<int16_t>(std::begin(in), std::end(in)));
    applyGainDb(in, std::size(in), 20 * std::log10(1.25), out);
    EXPECT_EQ(out, (std::vector<int16_t>{0, 1, -1, 4, -4, 25000, -25000, INT16_MAX, INT16_MIN}));
    applyGainDb(in, std::size(in), -20 * std::log10(4.0), out);
    EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 0, 1, -1, 5000, -5000, 7500, -7500}));
}

// Without --loudness the samples go on as they came, whatever else is measured.
TEST(LoudnessMeter, WithoutATargetTheSoundIsHandedOnUntouched) {
    std::vector<int16_t> samples = sine(440, -3.0, 1, 2);
    CaptureOptions plain;
    plain.stereo = true;
    SoundLevels untouched(plain, 6.0);
    EXPECT_EQ(untouched.pass(samples.data(), samples.size()), samples.data());
    CaptureOptions loud = plain;
    loud.loudness = -14.0;
    SoundLevels scaled(loud, -6.0);
    const int16_t* out = scaled.pass(samples.data(), samples.size());
    EXPECT_NE(out, samples.data());
    EXPECT_EQ(out[1000],
              static_cast<int16_t>(std::floor(samples[1000] * std::pow(10.0, -0.3) + 0.5)));
    if (loudnessMeterAvailable()) {
        EXPECT_NE(scaled.summary().find("true peak -9.0 dBTP (gain -6.0 dB for -14 LUFS)"),
                  std::string::npos)
            << scaled.summary();
        EXPECT_EQ(untouched.summary().find("gain"), std::string::npos);
    }
}

}  // namespace

}  // namespace qf
