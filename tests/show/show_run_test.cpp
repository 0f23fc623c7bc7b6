// The whole program on the offline platform: switches, memory plan, timeline, fades, end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory_plan.h"
#include "platform/offline/offline_platform.h"
#include "show/frame_loop.h"
#include "tests/support/offline_run.h"

namespace qf {

namespace {

// Runs the complete show on the offline platform and checks what it leaves behind: the record of
// each pass, the palette, the logs, the allocations and the exit status. The fixture resets the
// platform and hooks framePresented to append lastPass to passes after each pass. Each test then
// scripts the clock, a key press or a failure before it calls runShow, since the run reads these
// hooks while it is under way.
struct ShowRunTest : ::testing::Test {
    std::vector<PassRecord> passes;
    void SetUp() override {
        resetOfflinePlatform();
        offlineScript().framePresented = [this] { passes.push_back(lastPass); };
    }
    void keyAfterPasses(int n) {
        // n is captured by value because the hook is still called after this function has
        // returned.
        offlineScript().keyWaiting = [n] { return framesDrawn >= n; };
    }
    int dac(int entry, int component) { return offlineDac().entries[3 * entry + component]; }
};

TEST_F(ShowRunTest, SilentShowRunsEveryPartAndEndsAtPositionFortyEight) {
    // 0.26 of a tick of the 18.2 Hz clock lasts 1/70 s, so each pass moves the music on by one 70
    // Hz tick and no position is jumped over.
    offlineScript().clock = passClock(260);
    ASSERT_EQ(runShow({"quarterframe", "-nosound"}), 0);
    EXPECT_FALSE(offlineInMode13h());
    ASSERT_FALSE(passes.empty());

    // Parts begin in order, each on its scheduled position, with partTick 0 on the first pass.
    int16_t part = -1;
    for (const PassRecord& p : passes) {
        if (p.partIndex != part) {
            // The index may only grow by one, so a skipped or repeated part fails here.
            ASSERT_EQ(p.partIndex, part + 1);
            part = p.partIndex;
            EXPECT_EQ(p.partTick, 0);
            // The low six bits of musicTime are the row, and the bits above them are the position.
            EXPECT_EQ(p.musicTime >> 6, PartSchedule[part]) << "part " << part;
        }
    }
    // PART_COUNT is one past the last real part and stands for the closing pass.
    EXPECT_EQ(part, PART_COUNT);
    // The last pass draws nothing new but turns the screen white (level 128, partTick 0).
    EXPECT_EQ(passes.back().partIndex, PART_COUNT);
    // DAC components have six bits, so 63 is full brightness.
    EXPECT_EQ(dac(0, 0), 63);
    EXPECT_EQ(dac(254, 2), 63);
    // 175.5 s of virtual time: the clock of 260/1000 per pass gives one tick per pass.
    EXPECT_NEAR(passes.size(), 48.0 * 256, 4);  // one 70 Hz tick per pass
}

TEST_F(ShowRunTest, FadesInAtEachPartAndOutAtPositionFortySeven) {
    // Watch one bright component through the show: the DAC after each pass.
    std::vector<std::pair<PassRecord, int>> seen;
    offlineScript().clock = passClock(260);
    // Replaces the fixture's hook, so passes stays empty in this test and seen takes its place.
    offlineScript().framePresented = [&] { seen.push_back({lastPass, dac(251, 0)}); };
    ASSERT_EQ(runShow({"quarterframe", "-nosound"}), 0);
    for (auto& [p, red] : seen) {
        if (p.partIndex == PART_COUNT) continue;
        int position = p.musicTime >> 6;
        if (p.partIndex == 7 && position == 47) {
            // Falls from 64, the normal colours, to 1 over the 64 rows. At row 32 the level is 32:
            // 248 · 32 >> 6 = 124, and 124 >> 2 = 31.
            int level = 64 - (p.musicTime & 63);
            EXPECT_EQ(red, ((248 * level) >> 6) >> 2) << p.pass;
        } else if (p.partTick < 64) {
            // Falls from 128, white, towards 64. At tick 0 the colour is 248 + 7 = 255, which
            // gives 63; at tick 32 it is 248 + 3 = 251, which gives 62.
            int level = 128 - p.partTick;
            EXPECT_EQ(red, (248 + (((255 - 248) * (level - 64)) >> 6)) >> 2) << p.pass;
        } else {
            // With no fade running, the plain colour remains: 248 >> 2 = 62.
            EXPECT_EQ(red, 62) << p.pass;
        }
    }
}

TEST_F(ShowRunTest, PartAdvanceNeedsEquality) {
    // A clock that jumps from position 3 straight to position 5 never starts part 1.
    offlineScript().clock = [] {
        int64_t ticks = framesDrawn < 10 ? 3 * 256 : 5 * 256 + 10;
        // Converts 70 Hz ticks to clock ticks. The cast truncates, and the added 1 makes up for
        // it: 768 gives 199.68, and 199 would still lie in position 2, while 200 lies in position
        // 3.
        return static_cast<int32_t>(ticks * 18.2 / 70 + 1);
    };
    // The clock stands still after its jump and never reaches the end of the show, so a key has to
    // stop it.
    keyAfterPasses(20);
    ASSERT_EQ(runShow({"quarterframe", "-nosound"}), 0);
    EXPECT_EQ(passes.back().partIndex, 0);
    EXPECT_EQ(passes.size(), 20u);
}

TEST_F(ShowRunTest, KeyEndsTheShowBeforeTheNextPass) {
    keyAfterPasses(3);
    ASSERT_EQ(runShow({"quarterframe", "-nosound"}), 0);
    EXPECT_EQ(passes.size(), 3u);
    // The key is looked at before a pass is drawn, so one that is already waiting leaves no pass
    // at all.
    offlineScript().keyWaiting = [] { return true; };
    passes.clear();
    ASSERT_EQ(runShow({"quarterframe", "-nosound"}), 0);
    EXPECT_TRUE(passes.empty());
}

TEST_F(ShowRunTest, SwitchesAreExactAndPrintedInOrder) {
    struct {
        std::vector<std::string> args;
        std::string printed;
    } cases[] = {
        {{"quarterframe", "-stereo", "-nosound"}, "stereo\nnosound\n"},
        {{"quarterframe", "-nosound", "-nosound"}, "nosound\nnosound\n"},
        {{"quarterframe", "-nosound", "-NOSOUND", "/nosound", "-Stereo", "--nosound"}, "nosound\n"},
        {{"-nosound"}, ""},  // the program name is never compared
        {{"quarterframe"}, ""},
    };
    for (auto& c : cases) {
        resetOfflinePlatform();
        offlineScript().keyWaiting = [] { return framesDrawn >= 1; };
        EXPECT_EQ(runShow(c.args), 0);
        EXPECT_EQ(offlineConsoleLog().substr(0, c.printed.size()), c.printed);
        // Searches behind the expected text, so that a further "nosound" line would be found while
        // other output may follow.
        EXPECT_EQ(offlineConsoleLog().find("sound\n", c.printed.size()), std::string::npos);
    }
}

TEST_F(ShowRunTest, EveryBlockThatCannotBeAllocatedEndsWithStatusOne) {
    for (int block = 0; block < MEMORY_BLOCK_COUNT; block++) {
        resetOfflinePlatform();
        offlineScript().failAllocation = block;
        EXPECT_EQ(runShow({"quarterframe", "-nosound"}), 1) << block;
        // The failed attempt is counted too, hence block + 1.
        EXPECT_EQ(offlineAllocationCount(), block + 1) << "allocation stops at the failed block";
        EXPECT_FALSE(offlineInMode13h());
        EXPECT_EQ(offlineErrorLog(), "");
    }
}

TEST_F(ShowRunTest, AllBlocksAreAllocatedInOrder) {
    // The waiting key ends the show before its first pass, but the memory plan has been carried
    // out by then.
    offlineScript().keyWaiting = [] { return true; };
    ASSERT_EQ(runShow({"quarterframe", "-nosound"}), 0);
    EXPECT_EQ(offlineAllocationCount(), MEMORY_BLOCK_COUNT);
    // These pointers lie at fixed offsets inside larger blocks. Only addresses are compared;
    // nothing is read through them.
    EXPECT_EQ(blendRows[267], BlendTable + 267 * 256);
    EXPECT_EQ(TunnelDistanceMap, textureA + 3 * 16384);
    EXPECT_EQ(fontImage, ImageBank + 8 * 16384);
    EXPECT_EQ(CubeMap[5], ImageBank + 5 * 16384);
}

TEST_F(ShowRunTest, NoDisplayEndsWithStatusOneAndAMessage) {
    offlineScript().failMode13h = true;
    EXPECT_EQ(runShow({"quarterframe", "-nosound"}), 1);
    // Unlike a failed allocation, which leaves the error log empty, a missing display has to be
    // reported. Only one word is looked for, so the message can be reworded around it.
    EXPECT_NE(offlineErrorLog().find("display"), std::string::npos);
    EXPECT_FALSE(offlineInMode13h());
}

}  // namespace

}  // namespace qf
