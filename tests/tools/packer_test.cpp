// The run-length packer against the show's decoder, and the embedded pictures against their
// editable sources in data/.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "PACKED_FONT.h"
#include "PACKED_IMAGE_A.h"
#include "PACKED_IMAGE_B.h"
#include "base/colour_cube.h"
#include "base/memory_plan.h"
#include "content/packed_image.h"
#include "display/palette.h"
#include "platform/offline/offline_platform.h"
#include "tools/bitmap_sources.h"
#include "tools/packed_image_packer.h"

namespace qf {

namespace {

// Each test starts from newly allocated blocks: SetUp releases what an earlier plan may still hold
// before it allocates, and TearDown releases again.
struct PackerTest : ::testing::Test {
    std::vector<uint8_t> dest = std::vector<uint8_t>(IMAGE_BYTES);
    void SetUp() override {
        resetOfflinePlatform();
        releaseMemoryPlan();
        allocateDrawingBlocks();
        allocateMapBlock();
        allocateImageBank();
        fillBlendTable();
    }
    void TearDown() override { releaseMemoryPlan(); }
    // The picture is read back from TextureBank, not from dest, and copied into a new vector, so a
    // later decode cannot change a result already returned.
    std::vector<uint8_t> decoded(const uint8_t* stream, std::size_t length) {
        decodePackedImage(stream, length, dest.data(), 1);
        return {TextureBank, TextureBank + IMAGE_BYTES};
    }
};

TEST_F(PackerTest, RoundTripsThroughTheDecoder) {
    // The fixed seed gives the same sequence on each run, so a failure repeats.
    std::mt19937 noise(11);
    struct {
        const char* what;
        std::vector<uint8_t> pixels;
    } cases[] = {
        {"all clear", std::vector<uint8_t>(IMAGE_BYTES, 0)},
        {"all set", std::vector<uint8_t>(IMAGE_BYTES, 1)},
        {"alternating", {}},
        {"runs around 15", {}},
        {"noise", {}},
    };
    for (std::size_t i = 0; i < IMAGE_BYTES; i++) {
        cases[2].pixels.push_back(i & 1);
        // By i % 47, pixels 0..15 are set, 16..31 clear and 32..46 set; those last 15 join the
        // next 16 in a run of 31, which takes three counts: 15 + 15 + 1.
        cases[3].pixels.push_back((i % 47) < 16 || (i % 47) > 31);  // 16 set, 15 clear, 16 set
        cases[4].pixels.push_back(noise() % 3 == 0);
    }
    for (auto& c : cases) {
        std::vector<uint8_t> packed = packBitmap(c.pixels);
        EXPECT_EQ(decoded(packed.data(), packed.size()), c.pixels) << c.what;
    }
    // Runs longer than a half-byte continue in further bytes.
    std::vector<uint8_t> runs(IMAGE_BYTES, 0);
    std::fill(runs.begin(), runs.begin() + 40, 1);
    std::vector<uint8_t> packed = packBitmap(runs);
    ASSERT_GE(packed.size(), 3u);
    // The high half counts set pixels, the low half the clear ones after them: 40 set pixels split
    // into 15, 15 and 10, with a clear count of 0 between the parts, and the third byte's F begins
    // the long clear run.
    EXPECT_EQ(packed[0], 0xF0);
    EXPECT_EQ(packed[1], 0xF0);
    EXPECT_EQ(packed[2], 0xAF);
}

TEST_F(PackerTest, EmbeddedPicturesAreTheirSources) {
    struct {
        const char* source;
        bool font;
        const uint8_t* stream;
        std::size_t size;
    } cases[] = {
        {"data/image-a.pbm", false, PACKED_IMAGE_A, PACKED_IMAGE_A_SIZE},
        {"data/image-b.pbm", false, PACKED_IMAGE_B, PACKED_IMAGE_B_SIZE},
        {"data/font.txt", true, PACKED_FONT, PACKED_FONT_SIZE},
    };
    for (auto& c : cases) {
        Bitmap source;
        std::string why, path = std::string(QF_SOURCE_DIR) + "/" + c.source;
        ASSERT_TRUE(c.font ? readGlyphSheet(path, source, why) : readPbm(path, source, why)) << why;
        // 256 × 64 makes 16384 pixels, which must equal IMAGE_BYTES for the comparison below to
        // hold.
        ASSERT_EQ(source.width, 256);
        ASSERT_EQ(source.height, 64);
        EXPECT_EQ(decoded(c.stream, c.size), source.pixels) << c.source;
    }
}

}  // namespace

}  // namespace qf
