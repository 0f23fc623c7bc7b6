// The compiled song: the embedded ModuleImage walked field by field, checked against the
// .s3m built beside it, and the music itself measured as a listener would meet it.
#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>

#include "MODULE_IMAGE.h"
#include "base/timing.h"
#include "music/sound_mixer.h"
#include "show/frame_loop.h"
#include "tests/music/song_openmpt.h"

namespace qf {

namespace {

constexpr std::size_t HEADER_SIZE = 105;
constexpr std::size_t INSTRUMENT_SIZE = 64;

// Left (−64) to right (64): the sides weighed against each other channel by channel.
constexpr std::array<int, 14> CHANNEL_PANNING = {-64, 64,  -64, 64,  -64, 64, -40,
                                                 64,  -64, 64,  -32, 16,  16, -56};

// The frame (at 44100 Hz, to the 16-frame read) where each part's order position begins, and
// the show's end. Every part change and every picture drawn at a moment of the music rests on
// these: a change to the song's notes or levels must leave them where they are.
constexpr std::array<long, PART_COUNT + 1> PART_START_FRAMES = {
    0, 599808, 1499520, 2099328, 2699136, 3298944, 3898752, 5248320, 7197696};

unsigned read16(const uint8_t* p) { return p[0] | p[1] << 8; }
unsigned read32(const uint8_t* p) { return read16(p) | read16(p + 2) << 16; }

struct ImageInstrument {
    unsigned length, loopStart, loopEnd, c2Rate;
    bool looping, stored;
    std::vector<int8_t> sample;  // decoded
};

// The image as the loader walks it; a walk that leaves the image fails the test.
struct WalkedImage {
    unsigned orderCount = 0, instrumentCount = 0, patternCount = 0, channelCount = 0;
    std::vector<uint8_t> orders;
    std::vector<ImageInstrument> instruments;
    std::vector<std::vector<uint8_t>> patterns;  // packed rows, without length and filler
    std::size_t end = 0;
};

WalkedImage walkImage(const uint8_t* image, std::size_t size) {
    WalkedImage w;
    EXPECT_GE(size, HEADER_SIZE);
    w.orderCount = read16(image + 42);
    w.instrumentCount = read16(image + 44);
    w.patternCount = read16(image + 46);
    w.channelCount = read16(image + 48);
    std::size_t cursor = HEADER_SIZE;
    auto need = [&](std::size_t n) {
        if (cursor + n > size) throw std::out_of_range("the walk leaves the image");
    };
    need(w.orderCount);
    w.orders.assign(image + cursor, image + cursor + w.orderCount);
    cursor += w.orderCount;
    std::size_t instrumentsAt = cursor;
    need(INSTRUMENT_SIZE * w.instrumentCount);
    cursor += INSTRUMENT_SIZE * w.instrumentCount;
    for (unsigned p = 0; p < w.patternCount; p++) {
        need(2);
        unsigned length = read16(image + cursor);
        need(length + 2);
        w.patterns.emplace_back(image + cursor + 2, image + cursor + length);
        cursor += length + 2;
    }
    need(w.instrumentCount);
    const uint8_t* used = image + cursor;
    cursor += w.instrumentCount;
    for (unsigned i = 0; i < w.instrumentCount; i++) {
        const uint8_t* r = image + instrumentsAt + INSTRUMENT_SIZE * i;
        ImageInstrument ins{read16(r + 49),
                            read16(r + 51),
                            read16(r + 53),
                            read32(r + 57),
                            r[55] == 1,
                            used[i] == 1 && read16(r + 49) != 0,
                            {}};
        if (ins.stored) {
            need(ins.length);
            uint8_t s = 0;
            for (unsigned k = 0; k < ins.length; k++) {
                s = static_cast<uint8_t>(s + image[cursor + k]);
                ins.sample.push_back(static_cast<int8_t>(s));
            }
            cursor += ins.length;
        }
        w.instruments.push_back(ins);
    }
    w.end = cursor;
    return w;
}

std::vector<uint8_t> songS3m() { return readFileBytes(QF_BINARY_DIR "/quarterframe.s3m"); }

struct Level {
    double peak = 0, sumSquares = 0;
    long frames = 0;
    double peakDb() const { return 20 * std::log10(std::max(peak, 1e-12)); }
    double rmsDb() const {
        return 10 * std::log10(std::max(sumSquares / std::max(frames, 1L), 1e-24));
    }
};

// Peak and RMS per order position of a full render (stereo counts both sides).
std::vector<Level> levelsByPosition(bool stereo) {
    OpenmptModule mod = openS3m(songS3m());
    EXPECT_TRUE(mod);
    std::vector<Level> levels(SHOW_END_POSITION + 1);
    if (!mod) return levels;
    constexpr int CHUNK = 256;
    float left[CHUNK], right[CHUNK];
    for (;;) {
        int position = openmpt_module_get_current_order(mod.get());
        std::size_t n =
            stereo ? openmpt_module_read_float_stereo(mod.get(), RENDER_RATE, CHUNK, left, right)
                   : openmpt_module_read_float_mono(mod.get(), RENDER_RATE, CHUNK, left);
        if (n == 0 || position < 0 || position > SHOW_END_POSITION) break;
        Level& l = levels[position];
        for (std::size_t i = 0; i < n; i++) {
            for (float v : {left[i], stereo ? right[i] : left[i]}) {
                l.peak = std::max(l.peak, static_cast<double>(std::fabs(v)));
                l.sumSquares += static_cast<double>(v) * v;
            }
            l.frames += 2;
        }
    }
    return levels;
}

// A second-order Butterworth filter (the audio cookbook's biquad), for splitting into bands.
class Biquad {
public:
    static Biquad lowPass(double hz) { return Biquad(hz, false); }
    static Biquad highPass(double hz) { return Biquad(hz, true); }
    double operator()(double x) {
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return y;
    }

private:
    Biquad(double hz, bool high) {
        const double w = 2 * std::numbers::pi * hz / RENDER_RATE,
                     alpha = std::sin(w) / std::sqrt(2.0);
        const double c = std::cos(w), a0 = 1 + alpha;
        b1_ = (high ? -(1 + c) : 1 - c) / a0;
        b0_ = b2_ = (high ? (1 + c) : 1 - c) / 2 / a0;
        a1_ = -2 * c / a0;
        a2_ = (1 - alpha) / a0;
    }
    double b0_, b1_, b2_, a1_, a2_, x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

enum Band { MIDS, HIGHS, BANDS };
constexpr double MIDS_FROM_HZ = 250, HIGHS_FROM_HZ = 4000;

// One channel's energy in the mids (250 Hz to 4 kHz) and the highs (above 4 kHz).
struct BandMeter {
    Biquad midsLow = Biquad::highPass(MIDS_FROM_HZ), midsHigh = Biquad::lowPass(HIGHS_FROM_HZ);
    Biquad highs = Biquad::highPass(HIGHS_FROM_HZ);
    double energy[BANDS] = {};
    void add(double x) {
        double mid = midsHigh(midsLow(x)), high = highs(x);
        energy[MIDS] += mid * mid;
        energy[HIGHS] += high * high;
    }
};

// The song as the show's mixer plays it, from the start to where position 48 begins.
struct ShowRender {
    std::vector<long> positionFrames;  // the 16-frame read in which each position began
    double endPeakDb = 0;              // the peak of the last 100 ms before position 48
    BandMeter sides[2];                // left, right (stereo only)
};

constexpr int SHOW_READ_FRAMES = 16;
constexpr long END_STRETCH_FRAMES = RENDER_RATE / 10;  // 100 ms

ShowRender renderAsTheShowPlaysIt(bool stereo) {
    ShowRender r;
    OpenmptModule mod = openS3m(songS3m());
    EXPECT_TRUE(mod);
    if (!mod) return r;
    openmpt_module_set_repeat_count(mod.get(), 0);
    openmpt_module_set_render_param(mod.get(), OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT,
                                    STEREO_SEPARATION_PERCENT);
    std::vector<float> readPeaks;  // one per read
    float left[SHOW_READ_FRAMES], right[SHOW_READ_FRAMES];
    long frames = 0;
    while (static_cast<int>(r.positionFrames.size()) <= SHOW_END_POSITION) {
        std::size_t n =
            stereo ? openmpt_module_read_float_stereo(mod.get(), RENDER_RATE, SHOW_READ_FRAMES,
                                                      left, right)
                   : openmpt_module_read_float_mono(mod.get(), RENDER_RATE, SHOW_READ_FRAMES, left);
        if (n == 0) break;
        // Only forward steps count: past its last row the player falls back to order 0.
        int position = openmpt_module_get_current_order(mod.get());
        while (static_cast<int>(r.positionFrames.size()) <= position)
            r.positionFrames.push_back(frames);
        float peak = 0;
        for (std::size_t i = 0; i < n; i++) {
            peak = std::max({peak, std::fabs(left[i]), stereo ? std::fabs(right[i]) : 0.0f});
            if (!stereo) continue;
            r.sides[0].add(left[i]);
            r.sides[1].add(right[i]);
        }
        readPeaks.push_back(peak);
        frames += static_cast<long>(n);
    }
    // Position 48 began within its read: the reads back to 100 ms before that read's start
    // cover the stretch, however the read split it.
    if (readPeaks.size() > 1) {
        std::size_t last = readPeaks.size() - 1;
        constexpr std::size_t READS_BACK =
            (END_STRETCH_FRAMES + SHOW_READ_FRAMES - 1) / SHOW_READ_FRAMES;
        std::size_t first = last - std::min(last, READS_BACK);
        float peak = *std::max_element(readPeaks.begin() + first, readPeaks.end());
        r.endPeakDb = 20 * std::log10(std::max(static_cast<double>(peak), 1e-12));
    }
    return r;
}

// Rendered once for each output mode, for the tests below to share.
const ShowRender& showRender(bool stereo) {
    static std::optional<ShowRender> renders[2];
    if (!renders[stereo]) renders[stereo] = renderAsTheShowPlaysIt(stereo);
    return *renders[stereo];
}

}  // namespace

TEST(SongModule, EmbeddedImageHasTheShowsShape) {
    ASSERT_LE(MODULE_IMAGE_SIZE, 64u * 1024);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(MODULE_IMAGE), 4), "SCRM");
    WalkedImage w = walkImage(MODULE_IMAGE, MODULE_IMAGE_SIZE);
    EXPECT_EQ(w.end, MODULE_IMAGE_SIZE);
    EXPECT_EQ(w.orderCount, 49u);
    EXPECT_EQ(w.instrumentCount, 8u);
    EXPECT_EQ(w.channelCount, 14u);
    EXPECT_EQ(MODULE_IMAGE[53], 3);    // initial speed
    EXPECT_EQ(MODULE_IMAGE[54], 141);  // initial tempo
    for (int c = 0; c < 32; c++)
        EXPECT_EQ(static_cast<int8_t>(MODULE_IMAGE[57 + c]), c < 14 ? CHANNEL_PANNING[c] : 0) << c;
    for (uint8_t o : w.orders) EXPECT_LT(o, w.patternCount);
    int stored = static_cast<int>(std::count_if(w.instruments.begin(), w.instruments.end(),
                                                [](const ImageInstrument& i) { return i.stored; }));
    EXPECT_EQ(stored, 6);
}

TEST(SongModule, ImageAndS3mCarryTheSameSong) {
    WalkedImage w = walkImage(MODULE_IMAGE, MODULE_IMAGE_SIZE);
    std::vector<uint8_t> s3m = songS3m();
    ASSERT_GT(s3m.size(), 0x60u);
    unsigned orderCount = read16(&s3m[0x20]), instrumentCount = read16(&s3m[0x22]);
    ASSERT_EQ(read16(&s3m[0x24]), w.patternCount);
    ASSERT_EQ(instrumentCount, w.instrumentCount);
    for (unsigned o = 0; o < w.orderCount; o++) EXPECT_EQ(s3m[0x60 + o], w.orders[o]) << o;
    const std::size_t patternPointers = 0x60 + orderCount + 2 * instrumentCount;
    for (unsigned p = 0; p < w.patternCount; p++) {
        std::size_t at = 16 * read16(&s3m[patternPointers + 2 * p]);
        ASSERT_LE(at + 2, s3m.size());
        std::vector<uint8_t> packed(s3m.begin() + at + 2, s3m.begin() + at + read16(&s3m[at]));
        EXPECT_EQ(packed, w.patterns[p]) << "pattern " << p;
    }

    xmp_context xmp = xmp_create_context();
    ASSERT_EQ(xmp_load_module_from_memory(xmp, s3m.data(), static_cast<long>(s3m.size())), 0);
    xmp_module_info info;
    xmp_get_module_info(xmp, &info);
    for (unsigned i = 0; i < w.instrumentCount; i++) {
        SCOPED_TRACE(i);
        const ImageInstrument& ins = w.instruments[i];
        const xmp_sample& s = info.mod->xxs[i];
        ASSERT_EQ(static_cast<unsigned>(s.len), ins.stored ? ins.length : 0u);
        EXPECT_EQ((s.flg & XMP_SAMPLE_LOOP) != 0, ins.looping);
        if (ins.looping) {
            EXPECT_EQ(static_cast<unsigned>(s.lps), ins.loopStart);
            EXPECT_EQ(static_cast<unsigned>(s.lpe), ins.loopEnd);
        }
        EXPECT_TRUE(std::equal(ins.sample.begin(), ins.sample.end(),
                               reinterpret_cast<const int8_t*>(s.data)));
    }
    xmp_release_module(xmp);
    xmp_free_context(xmp);
}

// A loop that jumps, or a one-shot that starts or stops away from zero, clicks.
TEST(SongModule, SamplesJoinWithoutSteps) {
    WalkedImage w = walkImage(MODULE_IMAGE, MODULE_IMAGE_SIZE);
    for (unsigned i = 0; i < w.instrumentCount; i++) {
        SCOPED_TRACE(i);
        const ImageInstrument& ins = w.instruments[i];
        if (!ins.stored) continue;
        const auto& s = ins.sample;
        EXPECT_LE(std::abs(s.front()), 2);
        if (!ins.looping) {
            EXPECT_LE(std::abs(s.back()), 2);
            continue;
        }
        ASSERT_LT(ins.loopStart, ins.loopEnd);
        ASSERT_LE(ins.loopEnd, ins.length);
        int largestStep = 0;
        for (unsigned k = ins.loopStart + 1; k < ins.loopEnd; k++)
            largestStep = std::max(largestStep, std::abs(s[k] - s[k - 1]));
        EXPECT_LE(std::abs(s[ins.loopStart] - s[ins.loopEnd - 1]), largestStep);
    }
}

TEST(SongModule, PlaysThroughTheShowLoudButUnclipped) {
    OpenmptModule mod = openS3m(songS3m());
    ASSERT_TRUE(mod);
    EXPECT_EQ(openmpt_module_get_num_orders(mod.get()), SHOW_END_POSITION + 1);

    for (bool stereo : {false, true}) {
        SCOPED_TRACE(stereo ? "stereo" : "mono");
        std::vector<Level> levels = levelsByPosition(stereo);
        for (int position = 0; position <= FADE_OUT_POSITION; position++) {
            EXPECT_LE(levels[position].peakDb(), -1.0) << "position " << position;
            EXPECT_GT(levels[position].rmsDb(), -40.0) << "position " << position;
        }
        EXPECT_GT(levels[SHOW_END_POSITION].frames, 0) << "the show's end position is never played";
        EXPECT_LE(levels[SHOW_END_POSITION].peakDb(), -1.0);
    }
}

TEST(SongModule, PartsBeginOnTheirPositionsAtTheSameFrames) {
    for (bool stereo : {false, true}) {
        SCOPED_TRACE(stereo ? "stereo" : "mono");
        const ShowRender& r = showRender(stereo);
        ASSERT_GT(r.positionFrames.size(), static_cast<std::size_t>(SHOW_END_POSITION));
        for (int part = 0; part <= PART_COUNT; part++)
            EXPECT_EQ(r.positionFrames[PartSchedule[part]], PART_START_FRAMES[part])
                << "position " << static_cast<int>(PartSchedule[part]);
    }
}

// The show stops when the player reaches position 48: the song must have faded out by then,
// or the show and every capture of it end on a step from the music to silence.
TEST(SongModule, FadesToSilenceBeforeTheShowEnds) {
    for (bool stereo : {false, true}) {
        SCOPED_TRACE(stereo ? "stereo" : "mono");
        EXPECT_LT(showRender(stereo).endPeakDb, -60.0) << "the last 100 ms before position 48";
    }
}

// Hats, pads, lead and echo are panned apart; taken together, the mids and the highs come
// from both sides alike.
TEST(SongModule, MidsAndHighsAreBalancedInStereo) {
    const ShowRender& r = showRender(true);
    for (int band : {MIDS, HIGHS}) {
        SCOPED_TRACE(band == MIDS ? "mids" : "highs");
        ASSERT_GT(r.sides[1].energy[band], 0.0);
        double leftOverRightDb = 10 * std::log10(r.sides[0].energy[band] / r.sides[1].energy[band]);
        EXPECT_LE(std::fabs(leftOverRightDb), 1.0)
            << "left over right: " << leftOverRightDb << " dB";
    }
}

}  // namespace qf
