// The silent show's clock: system ticks made into retrace ticks.
#include <gtest/gtest.h>

#include "platform/offline/offline_platform.h"
#include "show/frame_loop.h"

namespace qf {

namespace {

struct SilentClockTest : ::testing::Test {
    int32_t now = 0;
    void SetUp() override {
        resetOfflinePlatform();
        offlineScript().clock = [this] { return now; };
    }
};

TEST_F(SilentClockTest, ConvertsSystemTicksToSeventyHertz) {
    struct {
        int32_t clock;
        uint16_t tick;
    } cases[] = {
        {0, 0},     {1, 3},        {13, 50},
        {182, 700}, {3195, 12288}, {17040, 2},  // 65538 ticks wrap to 16 bits
    };
    for (auto c : cases) {
        now = c.clock;
        EXPECT_EQ(silentTick(0xFFFF, 0, 0, 1), c.tick) << c.clock;
    }
}

TEST_F(SilentClockTest, StartClockIsSignExtended) {
    now = -32768 + 182;  // 182 ticks after a start clock of −32768
    EXPECT_EQ(silentTick(0xFFFF, -32768, -32768, 1), 700);
}

TEST_F(SilentClockTest, RefinesOnlyWhenTheClockHasNotMoved) {
    now = 100;  // 384.6 ticks since the start and since the part began
    EXPECT_EQ(silentTick(0, 0, 0, 4), 384);
    // Unchanged: 384 + 384.6/4 = 480.15.
    EXPECT_EQ(silentTick(384, 0, 0, 4), 480);
}

TEST_F(SilentClockTest, ConstantClockAlternatesBetweenClockTickAndRefinedTick) {
    now = 100;
    uint16_t tick = 0;
    uint16_t seen[6];
    for (int pass = 1; pass <= 6; pass++) seen[pass - 1] = tick = silentTick(tick, 0, 0, pass);
    // T = 384, A = 384.6 / passes: T, trunc(T + A), T, ...
    EXPECT_EQ(seen[0], 384);
    EXPECT_EQ(seen[1], 384 + 192);
    EXPECT_EQ(seen[2], 384);
    EXPECT_EQ(seen[3], 384 + 96);
    EXPECT_EQ(seen[4], 384);
    EXPECT_EQ(seen[5], 384 + 64);
}

}  // namespace

}  // namespace qf
