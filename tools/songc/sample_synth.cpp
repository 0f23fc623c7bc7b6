// sample_synth.cpp: drum one-shots and looped tones, synthesized in double precision and
// scaled to 8 bits at the end so every sample reaches exactly its requested peak.
#include "tools/songc/sample_synth.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace qf {

namespace {

// Turns an instrument's named text parameters into signed 8-bit sample data. synthesizeInstrument
// picks a generator by the synth name and hands it a Parameters object, which checks ranges and
// records what was asked for. The drum generators return a raw wave that is then faded and scaled
// in one shared place; tone fades and scales its own, because it also sets loop points. The check
// for unread names comes last, since a name counts as known only once it has been asked for.
constexpr double TWO_PI = 2 * 3.14159265358979323846;
constexpr double FULL_SCALE = 127.0;
constexpr uint32_t MAX_SAMPLE_BYTES = 0xFFFF;
constexpr double NYQUIST_MARGIN = 0.45;  // partials stay below 0.45 × the sample rate

// Reads named numbers and remembers which it read, so unknown names can be reported.
class Parameters {
public:
    explicit Parameters(const SongInstrument& ins) : ins_(ins) {}

    double number(const std::string& name, double low, double high) {
        const std::vector<std::string>& values = list(name);
        if (values.size() != 1) throw SongError(ins_.line, name + " takes one value");
        return checked(name, values[0], low, high);
    }
    std::vector<double> numbers(const std::string& name, double low, double high) {
        std::vector<double> out;
        for (const auto& v : list(name)) out.push_back(checked(name, v, low, high));
        return out;
    }
    std::string word(const std::string& name) {
        const std::vector<std::string>& values = list(name);
        if (values.size() != 1) throw SongError(ins_.line, name + " takes one value");
        return values[0];
    }
    bool has(const std::string& name) const { return ins_.parameters.count(name) != 0; }
    // Call this after the generator has made all its reads, or valid names are refused as unknown.
    // It is also how `width` is refused for a wave other than pulse, because tone does not read it
    // then.
    void rejectUnread() const {
        for (const auto& [name, values] : ins_.parameters)
            if (!read_.count(name))
                throw SongError(ins_.line, "unknown parameter for " + ins_.synth + ": " + name);
    }

private:
    const std::vector<std::string>& list(const std::string& name) {
        auto it = ins_.parameters.find(name);
        if (it == ins_.parameters.end())
            throw SongError(ins_.line, ins_.synth + " needs the parameter " + name);
        read_.insert(name);
        return it->second;
    }
    double checked(const std::string& name, const std::string& text, double low, double high) {
        std::size_t used = 0;
        double v = 0;
        try {
            v = std::stod(text, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // stod stops at the first character it cannot use, so 12ms reads 2 of 4 characters and is
        // refused. The range test is negated so that NaN, which fails both comparisons, is refused
        // too.
        if (used != text.size() || !(v >= low && v <= high))
            throw SongError(ins_.line, name + " must be a number in " + std::to_string(low) + ".." +
                                           std::to_string(high) + ": " + text);
        return v;
    }

    // Held by reference, so the instrument must outlive this object.
    const SongInstrument& ins_;
    std::set<std::string> read_;
};

// A small deterministic noise source, seeded per instrument, so every build makes the same
// samples.
class Noise {
public:
    // The shifts and XORs in next() map 0 to 0, so a zero state would return -1 for ever. The
    // seeds used here, 1 to 3, all give a non-zero start.
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_;
};

// One-pole high-pass, enough to take the body out of noise.
class HighPass {
public:
    HighPass(double cutoffHz, double rate) : a_(std::exp(-TWO_PI * cutoffHz / rate)) {}
    double step(double x) {
        // Only changes in the input get through: with a_ at 0.9, a constant input of 1 gives 0.9,
        // 0.81, 0.729 and dies away. The filter remembers its last input and output, so step it
        // once per sample, in order, and give each signal its own object.
        double y = a_ * (previousOut_ + x - previousIn_);
        previousIn_ = x;
        previousOut_ = y;
        return y;
    }

private:
    double a_;
    double previousIn_ = 0, previousOut_ = 0;
};

uint32_t frameCount(double seconds, double rate) {
    double n = std::floor(seconds * rate);
    // Checked before the wave is allocated: 4 seconds at 22050 Hz would be 88200 bytes and is
    // refused. The line is not known here, so 0 is passed and synthesizeInstrument puts the
    // instrument's line in its place.
    if (n < 2 || n > MAX_SAMPLE_BYTES) throw SongError(0, "a sample must hold 2..65535 bytes");
    return static_cast<uint32_t>(n);
}

// Linear fades at both ends, so a one-shot neither starts nor stops with a step.
void fadeEnds(std::vector<double>& wave, double rate, double fadeInSeconds, double fadeOutSeconds) {
    // Both fades are cut to the wave's length, so a long one cannot index outside it. At 22050 Hz
    // a fade-in of 0.0005 s covers 11 samples, with the factors 0, 1/11 and so on up to 10/11.
    std::size_t in =
        std::min<std::size_t>(wave.size(), static_cast<std::size_t>(fadeInSeconds * rate));
    std::size_t out =
        std::min<std::size_t>(wave.size(), static_cast<std::size_t>(fadeOutSeconds * rate));
    for (std::size_t i = 0; i < in; i++)
        wave[i] *= static_cast<double>(i) / static_cast<double>(in);
    for (std::size_t i = 0; i < out; i++)
        wave[wave.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(out);
}

std::vector<uint8_t> toSignedBytes(const std::vector<double>& wave, double peak) {
    double largest = 0;
    for (double v : wave) largest = std::max(largest, std::fabs(v));
    // The largest value of either sign sets the scale: a wave reaching 2.0 with peak 0.8 gets
    // 50.8, so it tops out at 101.6, rounded to 102. A silent wave takes scale 0 instead of
    // dividing by zero.
    double scale = largest > 0 ? peak * FULL_SCALE / largest : 0;
    std::vector<uint8_t> bytes;
    bytes.reserve(wave.size());
    for (double v : wave) {
        long s = std::lround(v * scale);
        bytes.push_back(static_cast<uint8_t>(static_cast<int8_t>(std::clamp(s, -128L, 127L))));
    }
    return bytes;
}

std::vector<double> kick(Parameters& p, double rate) {
    uint32_t n = frameCount(p.number("length", 0.01, 4), rate);
    double startHz = p.number("start-hz", 20, 2000), endHz = p.number("end-hz", 20, 2000);
    double sweep = p.number("sweep", 0.001, 1), decay = p.number("decay", 0.001, 4);
    double click = p.number("click", 0, 1), drive = p.number("drive", 0.1, 10);
    Noise noise(1);
    std::vector<double> wave(n);
    double phase = 0;
    for (uint32_t i = 0; i < n; i++) {
        double t = i / rate;
        double body = std::sin(phase) * std::exp(-t / decay);
        double transient = click * noise.next() * std::exp(-t / 0.003);
        // Dividing by tanh(drive) maps an input of 1 to 1 at any drive, so drive mainly changes
        // how hard the wave is bent.
        wave[i] = std::tanh(drive * (body + transient)) / std::tanh(drive);
        // The phase is summed step by step because the frequency keeps changing; the current
        // frequency times t would give the wrong pitch. With start-hz 200 and end-hz 50 the
        // frequency is about 105 Hz when t equals sweep.
        phase += TWO_PI * (endHz + (startHz - endHz) * std::exp(-t / sweep)) / rate;
    }
    return wave;
}

std::vector<double> snare(Parameters& p, double rate) {
    uint32_t n = frameCount(p.number("length", 0.01, 4), rate);
    double toneHz = p.number("tone-hz", 40, 2000), toneDecay = p.number("tone-decay", 0.001, 2);
    double noiseDecay = p.number("noise-decay", 0.001, 2);
    double toneMix = p.number("tone", 0, 1), noiseMix = p.number("noise", 0, 1);
    HighPass highPass(p.number("highpass-hz", 10, 10000), rate);
    Noise noise(2);
    std::vector<double> wave(n);
    double phase = 0;
    for (uint32_t i = 0; i < n; i++) {
        double t = i / rate;
        double tone = std::sin(phase) * std::exp(-t / toneDecay);
        wave[i] =
            toneMix * tone + noiseMix * highPass.step(noise.next()) * std::exp(-t / noiseDecay);
        // The pitch starts at 1.4 times tone-hz and settles with a time constant of 8 ms: 200 Hz
        // begins at 280 Hz.
        phase += TWO_PI * toneHz * (1 + 0.4 * std::exp(-t / 0.008)) / rate;
    }
    return wave;
}

std::vector<double> hat(Parameters& p, double rate) {
    uint32_t n = frameCount(p.number("length", 0.01, 4), rate);
    double decay = p.number("decay", 0.001, 2), metal = p.number("metal", 0, 1);
    double cutoff = p.number("highpass-hz", 100, 15000);
    HighPass first(cutoff, rate), second(cutoff, rate);
    Noise noise(3);
    // Six detuned square waves at inharmonic ratios give the metallic ring of a cymbal.
    const double ratios[] = {1.0, 1.483, 1.802, 2.546, 2.630, 3.897};
    // Puts the highest of the six fundamentals at 0.75 of the cutoff, so all six lie below it and
    // the filters favour their overtones. A cutoff of 7000 Hz gives a base of about 1347 Hz and a
    // highest fundamental of 5250 Hz.
    const double base = 0.75 * cutoff / 3.897;
    std::vector<double> wave(n);
    for (uint32_t i = 0; i < n; i++) {
        double t = i / rate;
        double squares = 0;
        for (double r : ratios) squares += std::sin(TWO_PI * base * r * t) >= 0 ? 1.0 : -1.0;
        double source = (1 - metal) * noise.next() + metal * squares / 6;
        wave[i] = second.step(first.step(source)) * std::exp(-t / decay);
    }
    return wave;
}

struct Partials {
    double amplitude;  // of harmonic h of the wave, before the low-pass
    bool cosine;
};

Partials wavePartial(const std::string& wave, int h, double width, int line) {
    if (wave == "saw") return {1.0 / h, false};
    if (wave == "square") return {h % 2 ? 1.0 / h : 0.0, false};
    // Odd harmonics alternate in sign through the integer division h / 2: h = 1, 3, 5 give 1,
    // -1/9, 1/25. Constant factors of the series can be left out, because toSignedBytes rescales
    // the sum.
    if (wave == "triangle") return {h % 2 ? ((h / 2) % 2 ? -1.0 : 1.0) / (h * h) : 0.0, false};
    if (wave == "pulse") return {std::sin(3.14159265358979323846 * h * width) / h, true};
    throw SongError(line, "unknown wave " + wave + " (saw, square, triangle, pulse)");
}

// Low-pass weight of harmonic h for a cutoff in harmonics, Butterworth-shaped.
double lowPass(double h, double cutoff, double slope) {
    // At the cutoff the weight is about 0.71 for any slope; one octave above it, slope 2 gives 1 /
    // sqrt(17), about 0.24.
    return 1.0 / std::sqrt(1.0 + std::pow(h / cutoff, 2 * slope));
}

S3mInstrument tone(Parameters& p, const SongInstrument& ins, double rate) {
    int cycle = static_cast<int>(p.number("cycle", 4, 4096));
    std::string wave = p.word("wave");
    double width = wave == "pulse" ? p.number("width", 0.01, 0.99) : 0.5;
    int loopCycles = static_cast<int>(p.number("loop-cycles", 1, 1024));
    std::vector<double> detunes = p.numbers("voices", -64, 64);
    std::vector<double> gains = p.numbers("voice-gains", 0, 4);
    double cutoff = p.number("cutoff", 0.5, 512), slope = p.number("slope", 0.5, 8);
    int attackCycles = static_cast<int>(p.number("attack-cycles", 1, 1024));
    double attackCutoff = p.number("attack-cutoff", 0.5, 512);
    double fadeIn = p.number("fade-in", 0, 1), peak = p.number("peak", 0.05, 1);
    if (detunes.size() != gains.size() || detunes.empty())
        throw SongError(ins.line, "voices and voice-gains need the same number of values");

    const uint32_t loopLength = static_cast<uint32_t>(cycle * loopCycles);
    const uint32_t loopStart = static_cast<uint32_t>(cycle * attackCycles);
    if (loopStart + loopLength > MAX_SAMPLE_BYTES)
        throw SongError(ins.line, "tone sample too long");

    struct Partial {
        double step;    // radians per sample
        double offset;  // start phase
        double amplitude;
        double harmonic;
        bool cosine;
    };
    std::vector<Partial> partials;
    for (std::size_t v = 0; v < detunes.size(); v++) {
        // A detune is a number of extra cycles over the whole loop, rounded so that the voice
        // still closes. With loop-cycles 64 a detune of 1 makes 65 cycles, 1/64 higher in pitch;
        // in a shorter loop the same value is a wider interval.
        double cyclesPerLoop = loopCycles + std::round(detunes[v]);
        if (cyclesPerLoop < 1) throw SongError(ins.line, "a voice detuned below one cycle");
        // Fixed, different start phases keep the voices from adding up into one spike.
        double offset = TWO_PI * static_cast<double>(v) * 0.382;
        // Harmonics above half the sample rate would fold back as false tones. With cycle 32,
        // loop-cycles 1 and no detune the limit is 14.4, so harmonics 1 to 14 are considered.
        for (int h = 1; h * cyclesPerLoop < NYQUIST_MARGIN * loopLength; h++) {
            Partials w = wavePartial(wave, h, width, ins.line);
            if (w.amplitude == 0) continue;
            partials.push_back({TWO_PI * h * cyclesPerLoop / loopLength, offset * h,
                                gains[v] * w.amplitude, static_cast<double>(h), w.cosine});
        }
    }
    std::vector<double> samples(loopStart + loopLength);
    for (uint32_t i = 0; i < samples.size(); i++) {
        // The filter opens at the attack and settles on `cutoff` exactly where the loop begins.
        double opening = i < loopStart ? std::pow(1.0 - static_cast<double>(i) / loopStart, 2) : 0;
        double c = cutoff + (attackCutoff - cutoff) * opening;
        double sum = 0;
        for (const Partial& q : partials) {
            double angle = q.step * i + q.offset;
            sum += q.amplitude * lowPass(q.harmonic, c, slope) *
                   (q.cosine ? std::cos(angle) : std::sin(angle));
        }
        samples[i] = sum;
    }
    // The fade may not reach past the attack, or the loop would repeat the faded part.
    std::size_t fadeLength =
        std::min<std::size_t>(loopStart, static_cast<std::size_t>(fadeIn * rate));
    for (std::size_t i = 0; i < fadeLength; i++)
        samples[i] *= static_cast<double>(i) / static_cast<double>(fadeLength);

    S3mInstrument out;
    out.sample = toSignedBytes(samples, peak);
    out.looping = true;
    out.loopStart = loopStart;
    out.loopEnd = loopStart + loopLength;
    return out;
}

}  // namespace

S3mInstrument synthesizeInstrument(const SongInstrument& ins) {
    S3mInstrument out;
    // Without a synth the sample stays empty, and writeModuleImage then writes length 0 and a
    // cleared stored flag.
    if (!ins.synth.empty()) {
        Parameters p(ins);
        double rate = p.number("rate", 1000, 96000);
        try {
            if (ins.synth == "tone") {
                out = tone(p, ins, rate);
            } else {
                std::vector<double> wave;
                if (ins.synth == "kick")
                    wave = kick(p, rate);
                else if (ins.synth == "snare")
                    wave = snare(p, rate);
                else if (ins.synth == "hat")
                    wave = hat(p, rate);
                else
                    throw SongError(ins.line,
                                    "unknown synth " + ins.synth + " (kick, snare, hat, tone)");
                double peak = p.number("peak", 0.05, 1);
                // The fade comes before the scaling, so a wave whose loudest part is faded is
                // still brought up to the requested peak.
                fadeEnds(wave, rate, 0.0005, p.number("fade", 0.0005, 1));
                out.sample = toSignedBytes(wave, peak);
            }
        } catch (const SongError& e) {
            throw SongError(e.line ? e.line : ins.line, e.what());
        }
        p.rejectUnread();
        out.c2Rate = static_cast<uint32_t>(std::lround(rate));
    }
    // Set after the synthesis, because tone's result replaces the whole of `out`.
    out.name = ins.name;
    out.fileName = ins.fileName;
    out.volume = ins.volume;
    return out;
}

}  // namespace qf
