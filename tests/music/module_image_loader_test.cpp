// The ModuleImage loader: pointers resolved beside the image, samples decoded in place,
// handles, and images whose counts do not fit their size refused before anything is read.
#include <cstring>
#include <string>

#include "MODULE_IMAGE.h"
#include "music/sound_errors.h"
#include "tests/music/music_fixture.h"

namespace qf {

namespace {

struct LoaderTest : MusicTest {
    void load(const FixtureModule& module) {
        image.bytes = layOutModuleImage(module);
        loadModuleImage(&image);
    }
    uint16_t handle(int i) { return readLe16(image.instrument(i) + INSTRUMENT_HANDLE); }
};

FixtureInstrument instrument(uint8_t flag, uint16_t length, std::vector<uint8_t> stored) {
    FixtureInstrument in;
    in.flag = flag;
    in.length = length;
    in.stored = std::move(stored);
    return in;
}

TEST_F(LoaderTest, OnlyFlaggedInstrumentsWithALengthConsumeBytesAndGetHandles) {
    FixtureModule m = smallSong(3);
    m.instruments = {
        instrument(1, 4, {10, 246, 0, 5}),  // stored
        instrument(1, 0, {}),               // flagged, but empty
        instrument(0, 300, {}),             // a length, but not flagged
        instrument(2, 3, {}),               // only exactly 1 counts as stored
        instrument(1, 2, {1, 1}),           // stored
    };
    load(m);
    const uint8_t* sampleStart = image.bytes.data() + image.bytes.size() - 6;
    EXPECT_EQ(image.samples[0], sampleStart);
    EXPECT_EQ(image.samples[4], sampleStart + 4);
    for (int i : {1, 2, 3}) {
        EXPECT_EQ(image.samples[i], nullptr) << i;
        EXPECT_EQ(handle(i), 0) << i;
    }
    EXPECT_NE(handle(0), 0);
    EXPECT_NE(handle(4), 0);
    EXPECT_NE(handle(0), handle(4));
    EXPECT_EQ(soundSystemStatus().instruments, 2);
    // The loader decoded in place: a running sum, modulo 256.
    EXPECT_EQ(std::vector<uint8_t>(sampleStart, sampleStart + 6),
              (std::vector<uint8_t>{10, 0, 0, 5, 1, 2}));
}

TEST_F(LoaderTest, PointersLandOnEachPartOfTheImage) {
    FixtureModule m = smallSong(5);
    load(m);
    const uint8_t* base = image.bytes.data();
    EXPECT_EQ(image.orders, base + MODULE_HEADER_BYTES);
    EXPECT_EQ(image.instruments, base + MODULE_HEADER_BYTES + 5);
    const uint8_t* pattern0 = image.instruments + 3 * INSTRUMENT_RECORD_BYTES;
    EXPECT_EQ(image.patterns[0], pattern0);
    EXPECT_EQ(image.patterns[1], pattern0 + m.patterns[0].size() + 4);
    EXPECT_EQ(image.instrumentUsed, image.patterns[1] + m.patterns[1].size() + 4);
    EXPECT_EQ(image.samples[0], image.instrumentUsed + 3);
    EXPECT_EQ(image.samples[1], image.samples[0] + 64);
}

TEST_F(LoaderTest, EmbeddedModuleFillsItsImageExactly) {
    ModuleLayout layout = checkModuleImageLayout(MODULE_IMAGE, MODULE_IMAGE_SIZE);
    EXPECT_EQ(layout.error, SOUND_OK);
    EXPECT_EQ(layout.end, MODULE_IMAGE_SIZE);
    ModuleImage* embedded = embeddedModuleImage();
    ASSERT_GE(embedded->header16(MODULE_ORDER_COUNT), 49) << "the order list reaches position 48";
    loadModuleImage(embedded);
    int stored = 0;
    for (int i = 0; i < embedded->header16(MODULE_INSTRUMENT_COUNT); i++)
        stored += readLe16(embedded->instrument(i) + INSTRUMENT_HANDLE) != 0;
    EXPECT_EQ(soundSystemStatus().instruments, stored);
    freeModuleImage(embedded);
    // A second call starts from the stored bytes again, not from the decoded ones.
    EXPECT_EQ(std::memcmp(embeddedModuleImage()->bytes.data(), MODULE_IMAGE, MODULE_IMAGE_SIZE), 0);
}

TEST_F(LoaderTest, FreeReleasesTheTableAndEveryHandleButNone) {
    load(smallSong());  // two stored instruments and one with handle 0
    EXPECT_EQ(soundSystemStatus().blocks, 1);
    EXPECT_EQ(soundSystemStatus().instruments, 2);
    // removeInstrument(0) would be an error and end the program: handle 0 must be skipped.
    freeModuleImage(&image);
    EXPECT_EQ(soundSystemStatus().blocks, 0);
    EXPECT_EQ(soundSystemStatus().instruments, 0);
    EXPECT_EQ(offlineErrorLog(), "");
}

TEST_F(LoaderTest, AModuleWithoutPatternsOrInstrumentsLoads) {
    FixtureModule m;
    m.orders = {0};
    load(m);
    EXPECT_EQ(soundSystemStatus().blocks, 1);
    freeModuleImage(&image);
    EXPECT_EQ(soundSystemStatus().blocks, 0);
}

// Byte offsets of the fields a corruption changes, in the small song's image.
std::vector<uint8_t> smallImage() { return layOutModuleImage(smallSong()); }
std::size_t firstPatternAt(const std::vector<uint8_t>& img) {
    return MODULE_HEADER_BYTES + readLe16(img.data() + MODULE_ORDER_COUNT) +
           INSTRUMENT_RECORD_BYTES * readLe16(img.data() + MODULE_INSTRUMENT_COUNT);
}

TEST_F(LoaderTest, ImagesThatDoNotFitTheirCountsAreRefusedWithAMessage) {
    struct Case {
        const char* what;
        void (*corrupt)(std::vector<uint8_t>&);
        SoundError error;
    } cases[] = {
        {"shorter than the header", [](auto& b) { b.resize(60); }, SOUND_ERROR_IMAGE_HEADER},
        {"33 channels", [](auto& b) { writeLe16(&b[MODULE_CHANNEL_COUNT], 33); },
         SOUND_ERROR_IMAGE_CHANNELS},
        {"order count past the end", [](auto& b) { writeLe16(&b[MODULE_ORDER_COUNT], 0xFFFF); },
         SOUND_ERROR_IMAGE_ORDERS},
        {"instrument count past the end",
         [](auto& b) { writeLe16(&b[MODULE_INSTRUMENT_COUNT], 0xFFFF); },
         SOUND_ERROR_IMAGE_INSTRUMENTS},
        {"pattern count past the end", [](auto& b) { writeLe16(&b[MODULE_PATTERN_COUNT], 0xFFFF); },
         SOUND_ERROR_IMAGE_PATTERNS},
        {"pattern length past the end", [](auto& b) { writeLe16(&b[firstPatternAt(b)], 0xFFF0); },
         SOUND_ERROR_IMAGE_PATTERNS},
        {"pattern length 0", [](auto& b) { writeLe16(&b[firstPatternAt(b)], 0); },
         SOUND_ERROR_IMAGE_PATTERN_LENGTH},
        {"pattern length 1", [](auto& b) { writeLe16(&b[firstPatternAt(b)], 1); },
         SOUND_ERROR_IMAGE_PATTERN_LENGTH},
        {"sample length past the end",
         [](auto& b) {
             writeLe16(&b[MODULE_HEADER_BYTES + 49 + INSTRUMENT_RECORD_BYTES + INSTRUMENT_LENGTH],
                       0xFFFF);
         },
         SOUND_ERROR_IMAGE_SAMPLES},
        {"last sample byte missing", [](auto& b) { b.pop_back(); }, SOUND_ERROR_IMAGE_SAMPLES},
    };
    for (const Case& c : cases) {
        SetUp();
        image.bytes = smallImage();
        c.corrupt(image.bytes);
        image.bytes.shrink_to_fit();  // a read past the end is then one the sanitizer sees
        EXPECT_EQ(exitStatusOf([&] { loadModuleImage(&image); }), 1) << c.what;
        EXPECT_EQ(offlineErrorLog(),
                  std::string("MIDAS Error: ") + soundErrorMessage(c.error) + "\n")
            << c.what;
        EXPECT_EQ(soundSystemStatus().instruments, 0) << c.what << ": nothing registered first";
        EXPECT_EQ(soundSystemStatus().blocks, 0) << c.what;
    }
}

TEST_F(LoaderTest, EveryTruncationIsRefused) {
    std::vector<uint8_t> full = smallImage();
    ASSERT_EQ(checkModuleImageLayout(full.data(), full.size()).end, full.size());
    for (std::size_t size = 0; size < full.size(); size++) {
        std::vector<uint8_t> cut(full.begin(), full.begin() + size);
        EXPECT_NE(checkModuleImageLayout(cut.data(), cut.size()).error, SOUND_OK) << size;
    }
}

}  // namespace

}  // namespace qf
