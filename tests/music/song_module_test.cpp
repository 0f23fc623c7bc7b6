// The compiled song: the embedded ModuleImage walked field by field, checked against the
// .s3m built beside it, and the music itself measured as a listener would meet it.
#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "MODULE_IMAGE.h"
#include "tests/music/song_openmpt.h"

namespace qf {

namespace {

constexpr std::size_t HEADER_SIZE = 105;
constexpr std::size_t INSTRUMENT_SIZE = 64;
constexpr int SHOW_END_POSITION = 48;
constexpr int FADE_POSITION = 47;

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
        EXPECT_EQ(static_cast<int8_t>(MODULE_IMAGE[57 + c]), c < 14 ? (c % 2 ? 64 : -64) : 0) << c;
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
        for (int position = 0; position <= FADE_POSITION; position++) {
            EXPECT_LE(levels[position].peakDb(), -1.0) << "position " << position;
            EXPECT_GT(levels[position].rmsDb(), -40.0) << "position " << position;
        }
        EXPECT_GT(levels[SHOW_END_POSITION].frames, 0) << "the show's end position is never played";
        EXPECT_LE(levels[SHOW_END_POSITION].peakDb(), -1.0);
    }
}

}  // namespace qf
