// Timing the show cannot count on: a machine so slow that every pass takes 200 ms, and a
// retrace counter that wraps past 65535 in the middle of a part.
#include <gtest/gtest.h>

#include <vector>

#include "platform/offline/offline_platform.h"
#include "show/frame_loop.h"
#include "tests/support/offline_run.h"

namespace qf {

namespace {

constexpr int FRAMES_PER_RETRACE = 630;  // 44100 Hz / 70 Hz

struct TimingFaultsTest : ::testing::Test {
    std::vector<PassRecord> passes;
    void SetUp() override { resetOfflinePlatform(); }

    // Every part begins once, in order, on its own position, with partTick 0.
    void expectEveryPartOnItsPosition() {
        int16_t part = -1;
        for (const PassRecord& p : passes) {
            if (p.partIndex == part) continue;
            ASSERT_EQ(p.partIndex, part + 1);
            part = p.partIndex;
            EXPECT_EQ(p.partTick, 0) << "part " << part;
            EXPECT_EQ(p.musicTime >> 6, PartSchedule[part]) << "part " << part;
        }
        EXPECT_EQ(part, PART_COUNT);
    }
};

TEST_F(TimingFaultsTest, SilentPassesOfTwoHundredMillisecondsSkipTicksAndEndOnTime) {
    // 200 ms a pass is 3.64 system clock ticks, or 14 ticks of the 70 Hz timeline.
    offlineScript().clock = passClock(3640);
    offlineScript().framePresented = [this] { passes.push_back(lastPass); };
    ASSERT_EQ(runShow({"quarterframe", "-nosound"}), 0);
    expectEveryPartOnItsPosition();
    // Position 48 comes after 48·256 ticks = 175.5 s: about 878 passes of 200 ms.
    EXPECT_NEAR(passes.size() * 0.2, 175.5, 0.4);
}

TEST_F(TimingFaultsTest, PassesOfTwoHundredMillisecondsWithSoundEndOnThePlayersTime) {
    offlineScript().framePresented = [this] {
        passes.push_back(lastPass);
        offlineRenderAudio(14 * FRAMES_PER_RETRACE);  // 200 ms of audio per pass
    };
    ASSERT_EQ(runShow({"quarterframe"}), 0);
    expectEveryPartOnItsPosition();
    for (std::size_t i = 1; i < passes.size(); i++)
        ASSERT_EQ(static_cast<uint16_t>(passes[i].tick - passes[i - 1].tick), 14) << i;
    EXPECT_EQ(passes.back().musicTime >> 6, PartSchedule[PART_COUNT]);
}

TEST_F(TimingFaultsTest, RetraceCounterWrapsInsideAPartWithoutDisturbingIt) {
    // One retrace per pass, so pass n reads tick n: find the pass on which part 1 begins.
    offlineScript().framePresented = [this] {
        passes.push_back(lastPass);
        offlineRenderAudio(FRAMES_PER_RETRACE);
    };
    ASSERT_EQ(runShow({"quarterframe"}), 0);
    std::size_t partOneStart = 0;
    while (passes[partOneStart].partIndex != 1) partOneStart++;

    // Again, with the counter advanced after the first pass so that part 1 begins 10 ticks
    // before the wrap: its fade-in runs across 65535 → 0.
    constexpr int TICKS_BEFORE_WRAP = 10;
    const uint16_t skip = static_cast<uint16_t>(65536 - TICKS_BEFORE_WRAP - partOneStart);
    std::vector<int> red;
    resetOfflinePlatform();
    passes.clear();
    offlineScript().framePresented = [&] {
        passes.push_back(lastPass);
        red.push_back(offlineDac().entries[3 * 251]);
        if (passes.size() == 1) {
            for (int k = 0; k < skip; k++) onRetrace();
        }
        offlineRenderAudio(FRAMES_PER_RETRACE);
    };
    ASSERT_EQ(runShow({"quarterframe"}), 0);
    expectEveryPartOnItsPosition();

    ASSERT_EQ(passes[partOneStart].partIndex, 1);
    EXPECT_EQ(passes[partOneStart].tick, 65536 - TICKS_BEFORE_WRAP);
    for (int k = 0; k < 96; k++) {
        const PassRecord& p = passes[partOneStart + k];
        ASSERT_EQ(p.partIndex, 1);
        EXPECT_EQ(p.partTick, k) << "partTick counts on across the wrap";
        // Level 128 − partTick on 248 gives 248 + (7·(64 − partTick)) >> 6, in 6 bits.
        int expected = k < 64 ? (248 + ((7 * (64 - k)) >> 6)) >> 2 : 248 >> 2;
        EXPECT_EQ(red[partOneStart + k], expected) << k;
    }
}

}  // namespace

}  // namespace qf
