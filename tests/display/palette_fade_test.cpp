// Palette fades: the levels uploaded at each step.
#include <gtest/gtest.h>

#include <cstring>

#include "base/colour_cube.h"
#include "content/tables.h"
#include "display/palette.h"
#include "display/vga.h"
#include "platform/offline/offline_platform.h"

namespace qf {

namespace {

struct FadeTest : ::testing::Test {
    void SetUp() override {
        resetOfflinePlatform();
        fillSinCosTables();
        fillPalette();
    }
    int dac(int entry, int component) { return offlineDac().entries[3 * entry + component]; }
};

TEST_F(FadeTest, UnfadedLevelsArriveInSixBits) {
    setPaletteFaded(FADE_NONE);
    const int expected[7] = {0, 15, 29, 42, 52, 59, 62};
    for (int r = 0; r < 7; r++) EXPECT_EQ(dac(cubeColour(r, 0, 0), 0), expected[r]);
}

TEST_F(FadeTest, EndsOfTheRange) {
    setPaletteFaded(FADE_WHITE);
    for (int e = 0; e < 255; e++)
        for (int c = 0; c < 3; c++) ASSERT_EQ(dac(e, c), 63) << e;
    setPaletteFaded(FADE_BLACK);
    for (int e = 0; e < 255; e++)
        for (int c = 0; c < 3; c++) ASSERT_EQ(dac(e, c), 0) << e;
}

TEST_F(FadeTest, NearlyUnfadedAndLastFadeOutStep) {
    // 248 at level 65 stays 248 (DAC 62); 0 becomes 3 (DAC 0); at level 1, 248 becomes 3.
    setPaletteFaded(65);
    EXPECT_EQ(dac(cubeColour(6, 0, 0), 0), 62);
    EXPECT_EQ(dac(cubeColour(6, 0, 0), 1), 0);
    setPaletteFaded(1);
    EXPECT_EQ(dac(cubeColour(6, 0, 0), 0), 0);
}

TEST_F(FadeTest, EntryTwoFiftyFiveIsNeverUploaded) {
    setPaletteFaded(FADE_WHITE);
    EXPECT_EQ(dac(255, 0), 0);
    EXPECT_EQ(dac(255, 2), 0);
}

}  // namespace

}  // namespace qf
