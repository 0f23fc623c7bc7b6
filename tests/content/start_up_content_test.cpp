// The content as the whole start-up leaves it, on the offline platform.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/memory_plan.h"
#include "content/random.h"
#include "platform/offline/offline_platform.h"
#include "show/frame_loop.h"
#include "tests/support/offline_run.h"

namespace qf {

namespace {

uint32_t fnv1a(const uint8_t* p, std::size_t n) {
    uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < n; i++) h = (h ^ p[i]) * 16777619u;
    return h;
}

struct StartUpContentTest : ::testing::Test {
    void SetUp() override {
        resetOfflinePlatform();
        offlineScript().keyWaiting = [] { return true; };  // no pass: start-up state stays
        ASSERT_EQ(runShow({"quarterframe", "-nosound"}), 0);
    }
};

TEST_F(StartUpContentTest, PrintsOnlyTheSwitchAndTheProgressCount) {
    std::string expected = "nosound\n\n0/100\r";
    for (int p = 1; p < 100; p++) expected += std::to_string(p) + "/100\r";
    EXPECT_EQ(offlineConsoleLog(), expected);
}

TEST_F(StartUpContentTest, TextureAIsACopyOfTheFirstSlot) {
    EXPECT_EQ(std::memcmp(textureA, TextureBank, TEXTURE_BYTES), 0);
    EXPECT_NE(std::memcmp(TextureBank + 2 * TEXTURE_BYTES, TextureBank + 3 * TEXTURE_BYTES,
                          TEXTURE_BYTES),
              0);
}

// A change here changes every picture of the show: review it like code. The values follow
// from the generator, the embedded pictures in data/ and the order of the draws.
TEST_F(StartUpContentTest, ContentIsStable) {
    struct {
        const char* what;
        uint32_t hash;
        uint32_t expected;
    } cases[] = {
        {"texture bank", fnv1a(TextureBank, TEXTURE_BANK_BYTES), 0x9838f000},
        {"textureB", fnv1a(textureB, TEXTURE_BYTES), 0x3db29c29},
        {"cube map", fnv1a(ImageBank, 6 * IMAGE_BYTES), 0x60eb5906},
        {"images", fnv1a(imageA, 3 * IMAGE_BYTES), 0xdcd3a25a},
    };
    for (auto c : cases) EXPECT_EQ(c.hash, c.expected) << c.what << std::hex << " 0x" << c.hash;
    EXPECT_EQ(randomState(), 4001735799u);
    EXPECT_EQ(randomDrawCount(), 568538u);  // 393256 for the textures
}

}  // namespace

}  // namespace qf
