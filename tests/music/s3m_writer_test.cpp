// The S3M writer, read back by two independent players: libopenmpt (which the show plays
// through) and libxmp.
#include <gtest/gtest.h>
#if QF_HAVE_LIBXMP
#include <xmp.h>
#endif

#include <cmath>
#include <string>

#include "music/s3m/s3m_module.h"
#include "tests/music/song_openmpt.h"

namespace qf {

namespace {

constexpr int ROWS = 64;
constexpr uint8_t NOTE_C4 = 0x40;
constexpr int OPENMPT_MIDDLE_C = 61;
constexpr uint8_t HAS_NOTE = 0x20, HAS_VOLUME = 0x40;

// 64 rows: `channel` strikes `instrument` on row 0 at `volume`, the other rows are empty.
std::vector<uint8_t> onePatternNote(uint8_t channel, uint8_t instrument, uint8_t volume) {
    std::vector<uint8_t> p = {static_cast<uint8_t>(channel | HAS_NOTE | HAS_VOLUME), NOTE_C4,
                              instrument, volume, 0};
    p.resize(p.size() + ROWS - 1, 0);
    return p;
}

// Three channels hard left, hard right and centre; a looped sine, a one-shot of constant
// positive level (it shows the signedness of the stored bytes) and an empty slot.
S3mModule fixtureModule() {
    S3mModule m;
    m.songName = "a title longer than the twenty-seven characters";
    m.channelCount = 3;
    m.channelPanning[0] = -64;
    m.channelPanning[1] = 64;
    m.channelPanning[2] = 0;
    m.orders = {0, 1, 0};
    m.initialSpeed = 3;
    m.initialTempo = 141;
    m.globalVolume = 48;

    S3mInstrument sine;
    sine.name = "sine";
    sine.fileName = "SINE.SMP";
    for (int i = 0; i < 64; i++)
        sine.sample.push_back(static_cast<uint8_t>(
            static_cast<int8_t>(std::lround(100 * std::sin(i * 2 * 3.14159 / 64)))));
    sine.looping = true;
    sine.loopStart = 16;
    sine.loopEnd = 64;
    sine.c2Rate = 16744;
    S3mInstrument level;
    level.name = "level";
    level.sample.assign(3000, 64);
    level.volume = 40;
    S3mInstrument empty;
    empty.name = "empty";
    m.instruments = {sine, level, empty};
    m.patterns = {onePatternNote(0, 1, 64), onePatternNote(1, 2, 64)};
    return m;
}

#if QF_HAVE_LIBXMP
struct XmpContext {
    xmp_context context = xmp_create_context();
    ~XmpContext() {
        xmp_release_module(context);
        xmp_free_context(context);
    }
};
#endif

// Sum of the absolute left and right output over the first `frames` frames of an order.
std::pair<double, double> stereoEnergy(openmpt_module* mod, int order, int frames) {
    openmpt_module_set_position_order_row(mod, order, 0);
    std::vector<float> left(frames), right(frames);
    openmpt_module_read_float_stereo(mod, RENDER_RATE, frames, left.data(), right.data());
    double l = 0, r = 0;
    for (int i = 0; i < frames; i++) {
        l += std::fabs(left[i]);
        r += std::fabs(right[i]);
    }
    return {l, r};
}

}  // namespace

TEST(S3mWriter, LibopenmptReadsItAsScreamTracker320) {
    S3mModule m = fixtureModule();
    OpenmptModule mod = openS3m(writeS3m(m));
    ASSERT_TRUE(mod);
    EXPECT_EQ(metadata(mod.get(), "tracker"), "Scream Tracker 3.20 (SB)");
    EXPECT_EQ(metadata(mod.get(), "title"), m.songName.substr(0, 27));
    EXPECT_EQ(openmpt_module_get_num_orders(mod.get()), 3);
    EXPECT_EQ(openmpt_module_get_num_patterns(mod.get()), 2);
    EXPECT_EQ(openmpt_module_get_num_channels(mod.get()), 3);
    EXPECT_EQ(openmpt_module_get_num_samples(mod.get()), 3);
    EXPECT_EQ(sampleName(mod.get(), 1), "level");
    EXPECT_EQ(openmpt_module_get_current_speed(mod.get()), 3);
    EXPECT_EQ(openmpt_module_get_current_tempo(mod.get()), 141);
    EXPECT_EQ(openmpt_module_get_pattern_row_channel_command(mod.get(), 1, 0, 1,
                                                             OPENMPT_MODULE_COMMAND_NOTE),
              OPENMPT_MIDDLE_C);
    EXPECT_EQ(openmpt_module_get_pattern_row_channel_command(mod.get(), 1, 0, 1,
                                                             OPENMPT_MODULE_COMMAND_INSTRUMENT),
              2);
}

TEST(S3mWriter, LibxmpReadsTheSamplesAndPanning) {
#if !QF_HAVE_LIBXMP
    GTEST_SKIP() << "libxmp is not installed: no second reader to cross-check with";
#else
    S3mModule m = fixtureModule();
    std::vector<uint8_t> file = writeS3m(m);
    XmpContext xmp;
    ASSERT_EQ(xmp_load_module_from_memory(xmp.context, file.data(), static_cast<long>(file.size())),
              0);
    xmp_module_info info;
    xmp_get_module_info(xmp.context, &info);
    const xmp_module& mod = *info.mod;
    EXPECT_STREQ(mod.type, "Scream Tracker 3.20 S3M");
    EXPECT_EQ(mod.chn, 3);
    ASSERT_EQ(mod.smp, 3);
    // ST3 keeps an even order count, padding with an end marker.
    ASSERT_EQ(mod.len, 4);
    EXPECT_EQ(mod.xxo[3], 0xFF);
    EXPECT_LT(mod.xxc[0].pan, 0x10);
    EXPECT_GE(mod.xxc[1].pan, 0xF0);
    EXPECT_NEAR(mod.xxc[2].pan, 0x80, 0x10);

    struct Expected {
        int length, loopStart, loopEnd;
        bool loops;
    };
    const Expected expected[] = {{64, 16, 64, true}, {3000, 0, 0, false}, {0, 0, 0, false}};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        const xmp_sample& s = mod.xxs[i];
        EXPECT_EQ(s.len, expected[i].length);
        EXPECT_EQ((s.flg & XMP_SAMPLE_LOOP) != 0, expected[i].loops);
        if (expected[i].loops) {
            EXPECT_EQ(s.lps, expected[i].loopStart);
            EXPECT_EQ(s.lpe, expected[i].loopEnd);
        }
        // libxmp hands its samples back signed: the stored bytes must decode to the input.
        for (int k = 0; k < s.len; k++)
            ASSERT_EQ(static_cast<uint8_t>(s.data[k]), m.instruments[i].sample[k]) << k;
    }
#endif
}

TEST(S3mWriter, PlayedChannelsSitOnTheSideOfTheirPanning) {
    OpenmptModule mod = openS3m(writeS3m(fixtureModule()));
    ASSERT_TRUE(mod);
    const int frames = RENDER_RATE / 10;
    auto [leftOfHardLeft, rightOfHardLeft] = stereoEnergy(mod.get(), 0, frames);
    EXPECT_GT(leftOfHardLeft, 100.0);
    EXPECT_LT(rightOfHardLeft, leftOfHardLeft * 1e-3);
    auto [leftOfHardRight, rightOfHardRight] = stereoEnergy(mod.get(), 1, frames);
    EXPECT_GT(rightOfHardRight, 100.0);
    EXPECT_LT(leftOfHardRight, rightOfHardRight * 1e-3);
}

TEST(S3mWriter, PositiveSampleBytesPlayAsPositiveOutput) {
    OpenmptModule mod = openS3m(writeS3m(fixtureModule()));
    ASSERT_TRUE(mod);
    openmpt_module_set_position_order_row(mod.get(), 1, 0);
    std::vector<float> mono(RENDER_RATE / 20);
    openmpt_module_read_float_mono(mod.get(), RENDER_RATE, mono.size(), mono.data());
    EXPECT_GT(*std::max_element(mono.begin(), mono.end()), 0.05f);
    EXPECT_GE(*std::min_element(mono.begin(), mono.end()), 0.0f);
}

TEST(S3mWriter, SpeedAndTempoAreRaisedToWhatST3Accepts) {
    S3mModule m = fixtureModule();
    m.initialSpeed = 0;
    m.initialTempo = 20;
    OpenmptModule mod = openS3m(writeS3m(m));
    ASSERT_TRUE(mod);
    EXPECT_EQ(openmpt_module_get_current_speed(mod.get()), 1);
    EXPECT_EQ(openmpt_module_get_current_tempo(mod.get()), 33);
}

TEST(S3mWriter, ModulesTheFormatCannotHoldGiveNoFile) {
    struct Case {
        const char* what;
        void (*spoil)(S3mModule&);
    };
    const Case cases[] = {
        {"33 channels", [](S3mModule& m) { m.channelCount = 33; }},
        {"pattern over 65533 bytes", [](S3mModule& m) { m.patterns[0].resize(65534, 0); }},
        {"loop end past the sample", [](S3mModule& m) { m.instruments[0].loopEnd = 65; }},
        {"loop start after its end",
         [](S3mModule& m) {
             m.instruments[0].loopStart = 64;
             m.instruments[0].loopEnd = 32;
         }},
    };
    for (const Case& c : cases) {
        S3mModule m = fixtureModule();
        c.spoil(m);
        EXPECT_TRUE(writeS3m(m).empty()) << c.what;
    }
}

TEST(S3mWriter, StaleLoopPointsOfAOneShotDoNotMatter) {
    // The loader accepts an instrument that does not loop whatever its loop fields say; the
    // file must still be written, with no loop.
    S3mModule m = fixtureModule();
    for (auto& ins : m.instruments) {
        if (!ins.looping && !ins.sample.empty()) {
            ins.loopStart = 60000;
            ins.loopEnd = 50000;
            EXPECT_FALSE(writeS3m(m).empty());
            return;
        }
    }
    FAIL() << "the fixture has no one-shot sample";
}

}  // namespace qf
