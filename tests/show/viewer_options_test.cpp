// The viewer's extras, in-process on the offline platform: -part starts the timeline (and the
// music) at a part, -loop starts the show again at its end; both off, the show is unchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/memory_plan.h"
#include "base/screen.h"
#include "platform/offline/offline_platform.h"
#include "show/frame_loop.h"
#include "show/viewer_options.h"
#include "tests/support/offline_run.h"

namespace qf {

namespace {

constexpr int FAST_CLOCK = 5200;  // twenty: a whole silent show in under 600 passes

// What one pass left on the screen: its record and a hash of video memory and the DAC.
struct Shown {
    PassRecord pass;
    uint64_t picture;
    bool white;  // every pixel shows white
};

uint64_t pictureHash() {
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](const uint8_t* bytes, std::size_t n) {
        for (std::size_t i = 0; i < n; i++) h = (h ^ bytes[i]) * 1099511628211ull;
    };
    mix(offlineVideoMemory(), FRAME_BUFFER_BYTES);
    mix(offlineDac().entries, DAC_BYTES);
    return h;
}

bool allWhite() {
    const uint8_t* pixels = offlineVideoMemory();
    const uint8_t* dac = offlineDac().entries;
    for (std::size_t p = 0; p < FRAME_BUFFER_BYTES; p++)
        for (int c = 0; c < 3; c++)
            if (dac[3 * pixels[p] + c] != 63) return false;
    return true;
}

struct ViewerOptionsTest : ::testing::Test {
    std::vector<Shown> shown;
    void SetUp() override {
        resetOfflinePlatform();
        offlineScript().framePresented = [this] {
            shown.push_back({lastPass, pictureHash(), allWhite()});
        };
    }
    std::vector<Shown> run(std::vector<std::string> args, int status = 0) {
        shown.clear();
        EXPECT_EQ(runShow(args), status) << offlineErrorLog();
        return shown;
    }
};

TEST_F(ViewerOptionsTest, SwitchesAndTheirValues) {
    struct Case {
        std::vector<std::string> args;
        int loop, part;       // what the options become
        const char* problem;  // nullptr: accepted
    } cases[] = {
        {{}, 0, 0, nullptr},
        {{"-loop"}, 1, 0, nullptr},
        {{"-part", "1"}, 0, 0, nullptr},
        {{"-part", "8", "-loop"}, 1, 7, nullptr},
        {{"-part", "shadow-torus"}, 0, 3, nullptr},
        {{"-part", "greetings"}, 0, 7, nullptr},
        {{"-part", "2", "-part", "cloud"}, 0, 0, nullptr},  // the last one wins
        {{"-Loop", "-part=3", "--loop"}, 0, 0, nullptr},    // not these switches: ignored
        {{"-part", "0"}, 0, 0, "bad part '0'"},
        {{"-part", "9"}, 0, 0, "bad part '9'"},
        {{"-part", "03"}, 0, 0, "bad part '03'"},
        {{"-part", "Title"}, 0, 0, "bad part 'Title'"},
        {{"-part", "-nosound"}, 0, 0, "bad part '-nosound'"},
        {{"-loop", "-part"}, 0, 0, "-part needs a part"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"quarterframe"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        resetViewerOptions();
        std::string problem = parseViewerOptions(static_cast<int>(argv.size()), argv.data());
        std::string what = ::testing::PrintToString(c.args);
        if (c.problem) {
            EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << what << ": " << problem;
            EXPECT_NE(problem.find("1..8 or one of cloud, title,"), std::string::npos) << problem;
        } else {
            EXPECT_EQ(problem, "") << what;
        }
        EXPECT_EQ(loopShow, c.loop) << what;
        EXPECT_EQ(firstPart, c.part) << what;
    }
}

TEST_F(ViewerOptionsTest, ABadPartEndsTheProgramBeforeAnythingStarts) {
    run({"quarterframe", "-nosound", "-part", "nine"}, 2);
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(offlineInMode13h());
    EXPECT_EQ(offlineConsoleLog(), "nosound\n") << "no precalculation";
    EXPECT_EQ(offlineErrorLog().rfind("quarterframe: bad part 'nine': give 1..8", 0), 0u)
        << offlineErrorLog();
}

TEST_F(ViewerOptionsTest, EachPartStartsAtItsBeginningAsInTheWholeShow) {
    offlineScript().clock = passClock(FAST_CLOCK);
    const std::vector<Shown> whole = run({"quarterframe", "-nosound"});
    ASSERT_FALSE(whole.empty());
    const std::vector<uint8_t> texturesAtEnd(TextureBank, TextureBank + TEXTURE_BANK_BYTES);

    for (int part = 1; part <= PART_COUNT; part++) {
        const std::string what = "-part " + std::to_string(part);
        const int16_t index = static_cast<int16_t>(part - 1);
        const std::vector<Shown> from =
            run({"quarterframe", "-nosound", "-part", std::to_string(part)});
        ASSERT_FALSE(from.empty()) << what;
        // The first pass begins the part: partTick 0, the time counted from its position as the
        // whole show counts it from position 0, all white.
        EXPECT_EQ(from[0].pass.partIndex, index) << what;
        EXPECT_EQ(from[0].pass.partTick, 0) << what;
        EXPECT_EQ(from[0].pass.musicTime, PartSchedule[index] * 64 + whole[0].pass.musicTime)
            << what;
        // The capture's frames of that part are the whole show's from the pass its part began
        // in: its first picture is the same.
        std::size_t begins = 0;
        while (whole[begins].pass.partIndex != index) begins++;
        EXPECT_TRUE(from[0].white) << what;
        EXPECT_TRUE(whole[begins].white) << what;
        // Then the parts after it follow in order, to the end at position 48, and the time
        // spent in each part is the whole show's, to the tick.
        int16_t current = index;
        for (const Shown& s : from) {
            if (s.pass.partIndex == current) continue;
            ASSERT_EQ(s.pass.partIndex, current + 1) << what;
            current = s.pass.partIndex;
            EXPECT_EQ(s.pass.musicTime >> 6, PartSchedule[current]) << what;
        }
        EXPECT_EQ(current, PART_COUNT) << what;
        EXPECT_NEAR(from.size(), whole.size() - begins, 1) << what;
        // The table part's picture in TextureBank slot 0 stays there for the greetings, also
        // when the show starts after the table part.
        EXPECT_EQ(std::memcmp(TextureBank, texturesAtEnd.data(), TEXTURE_BANK_BYTES), 0) << what;
    }

    // Part 1 is where the show begins anyway: pass for pass the same pictures.
    const std::vector<Shown> first = run({"quarterframe", "-nosound", "-part", "1"});
    ASSERT_EQ(first.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); i++)
        ASSERT_EQ(first[i].picture, whole[i].picture) << "pass " << i + 1;
}

TEST_F(ViewerOptionsTest, WithSoundThePlayerStartsAtThePartsPosition) {
    for (int part : {3, 8}) {
        const std::string what = "-part " + std::to_string(part);
        const int16_t index = static_cast<int16_t>(part - 1);
        offlineScript().framePresented = [this] {
            shown.push_back({lastPass, 0, false});
            offlineRenderAudio(630);  // one retrace of audio a pass
        };
        const std::vector<Shown> from = run({"quarterframe", "-part", std::to_string(part)});
        ASSERT_FALSE(from.empty()) << what;
        EXPECT_EQ(from[0].pass.partIndex, index) << what;
        EXPECT_EQ(from[0].pass.musicTime, PartSchedule[index] * 64) << what << ": row 0 of it";
        EXPECT_EQ(from.back().pass.partIndex, PART_COUNT) << what;
        EXPECT_EQ(from.back().pass.musicTime, 48 * 64) << what;
        EXPECT_FALSE(offlineSoundCardOpen()) << what;
    }
}

TEST_F(ViewerOptionsTest, LoopStartsTheSameShowAgainUntilAKey) {
    offlineScript().clock = passClock(FAST_CLOCK);
    const std::vector<Shown> once = run({"quarterframe", "-nosound"});
    ASSERT_FALSE(once.empty());

    // The key comes in the third run, at its 100th pass.
    int runs = 0;
    offlineScript().keyWaiting = [&runs] { return runs == 3 && framesDrawn >= 100; };
    offlineScript().framePresented = [this, &runs] {
        if (framesDrawn == 1) runs++;
        shown.push_back({lastPass, pictureHash(), allWhite()});
    };
    const std::vector<Shown> looped = run({"quarterframe", "-nosound", "-loop"});
    ASSERT_EQ(looped.size(), 2 * once.size() + 100);
    // Each run is the first again, pass for pass, the point cloud's random points included.
    for (std::size_t i = 0; i < looped.size(); i++)
        ASSERT_EQ(looped[i].picture, once[i % once.size()].picture)
            << "run " << i / once.size() + 1 << ", pass " << looped[i].pass.pass << ", part "
            << looped[i].pass.partIndex;
    EXPECT_FALSE(offlineInMode13h()) << "a key still ends it";

    // With sound: the player starts again too, at the part -part chose.
    runs = 0;
    offlineScript().clock = nullptr;
    offlineScript().keyWaiting = [&runs] { return runs == 2 && framesDrawn >= 100; };
    offlineScript().framePresented = [this, &runs] {
        if (framesDrawn == 1) runs++;
        shown.push_back({lastPass, 0, false});
        offlineRenderAudio(630);
    };
    const std::vector<Shown> sound = run({"quarterframe", "-loop", "-part", "table"});
    std::size_t second = 1;
    while (second < sound.size() && sound[second].pass.pass != 1) second++;
    ASSERT_LT(second, sound.size());
    EXPECT_EQ(sound[second - 1].pass.partIndex, PART_COUNT) << "the first run ended";
    EXPECT_EQ(sound[second].pass.partIndex, 6);
    EXPECT_EQ(sound[second].pass.partTick, 0);
    EXPECT_EQ(sound[second].pass.musicTime, PartSchedule[6] * 64);
    EXPECT_EQ(sound.size(), second + 100);
    EXPECT_FALSE(offlineSoundCardOpen());
}

}  // namespace

}  // namespace qf
