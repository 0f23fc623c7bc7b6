// Show times as people write them, and the ticks and texts made of them.
#include <gtest/gtest.h>

#include <optional>

#include "base/timing.h"
#include "capture/run/show_time.h"
#include "music/song_timeline.h"

namespace qf {

namespace {

TEST(ShowTime, WrittenForms) {
    struct Case {
        const char* text;
        std::optional<int64_t> ms;
    } cases[] = {
        {"0", 0},
        {"90", 90000},
        {"90.5", 90500},
        {"7.25", 7250},
        {"0.001", 1},
        {"1:30", 90000},
        {"01:30.250", 90250},
        {"0:01:30", 90000},
        {"1:00:00.5", 3600500},
        {"125:00", 7500000},  // minutes need no hours in front
        {"", std::nullopt},
        {"1:5", std::nullopt},      // seconds have two digits after a colon
        {"1:60", std::nullopt},     // and stay below a minute
        {"1:60:00", std::nullopt},  // as minutes do after hours
        {"1:2:03", std::nullopt},
        {"1:02:03:04", std::nullopt},
        {"1.2345", std::nullopt},
        {"1.", std::nullopt},
        {".5", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {"1:3O", std::nullopt},
        {"5s", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseShowTime(c.text), c.ms) << "'" << c.text << "'";
}

TEST(ShowTime, TicksAndTexts) {
    EXPECT_EQ(tickAtOrAfter(0), 0);
    EXPECT_EQ(tickAtOrAfter(10000), 700);
    EXPECT_EQ(tickAtOrAfter(1), 1);   // the first frame at or after the time
    EXPECT_EQ(tickAtOrAfter(14), 1);  // 1/70 s is 14.29 ms
    EXPECT_EQ(tickAtOrAfter(15), 2);
    EXPECT_EQ(tickMilliseconds(700), 10000);
    EXPECT_EQ(tickMilliseconds(1), 14);
    EXPECT_EQ(showTimeText(163186), "2:43.186");
    EXPECT_EQ(showTimeText(5), "0:00.005");
    EXPECT_EQ(showTimeText(3723004), "1:02:03.004");
}

TEST(ShowTimeline, PositionsFromTheSong) {
    const std::vector<int64_t>& ticks = showPositionTicks();
    ASSERT_EQ(ticks.size(), 49u);
    EXPECT_EQ(ticks[0], 0);
    for (std::size_t p = 1; p < ticks.size(); p++) EXPECT_GT(ticks[p], ticks[p - 1]) << p;
    // 64 rows at speed 3, tempo 141: a row lasts 3 · 2.5 / 141 s, a position 238.3 ticks.
    EXPECT_NEAR(static_cast<double>(ticks[1]), 64 * 3 * 2.5 / 141 * 70, 1.0);
    EXPECT_EQ(showEndTick(), ticks[SHOW_END_POSITION]);
    // Where the player really gets there: a whole number of samples per song tick makes it
    // run ahead of the nominal time, a tick every four positions; the capture's last frame is
    // tick 11424.
    EXPECT_EQ(ticks[47], 11187);
    EXPECT_EQ(showEndTick(), 11425);
}

}  // namespace

}  // namespace qf
