// How far an output has played, told from its pulls alone: a card that pulls a small buffer
// every few milliseconds, and a sound server that pulls seconds at a time, then waits.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/common/played_clock.h"

namespace qf {

namespace {

constexpr int RATE = 44100;
constexpr int64_t MS = 1'000'000;
constexpr int BUFFER = 512;

// `count` pulls of one buffer each, `gap` nanoseconds apart, from `start` on.
void pullRun(PlayedClock& clock, int64_t start, int count, int64_t gap) {
    for (int i = 0; i < count; i++) notePull(clock, start + i * gap, BUFFER);
}

TEST(PlayedClock, FollowsTheOutputBetweenItsPulls) {
    constexpr int64_t BUFFER_NANOS = int64_t{BUFFER} * 1'000'000'000 / RATE;  // 11.6 ms
    constexpr int BURST = 172;  // two seconds of buffers, taken within 17 ms
    struct Case {
        const char* what;
        void (*pulls)(PlayedClock&);
        int64_t at;
        int64_t played;
    } cases[] = {
        {"before any pull", [](PlayedClock&) {}, 500 * MS, 0},
        {"a card, between two pulls: the last pull's frames, less those not yet due",
         [](PlayedClock& c) { pullRun(c, 0, 100, BUFFER_NANOS); }, 99 * BUFFER_NANOS + 5 * MS,
         99 * BUFFER + RATE * 5 / 1000},
        {"a server half-way through the gap after its first burst: on time, not stuck",
         [](PlayedClock& c) { pullRun(c, 0, BURST, 100'000); }, 1000 * MS, RATE},
        {"after the next burst: on that burst's time",
         [](PlayedClock& c) {
             pullRun(c, 0, BURST, 100'000);
             pullRun(c, 2100 * MS, BURST, 100'000);
         },
         2500 * MS, BURST * BUFFER + RATE * 4 / 10},
        {"a server that started late: from the pull after it waited",
         [](PlayedClock& c) {
             pullRun(c, 1300 * MS, 2, 100'000);
             pullRun(c, 1400 * MS, BURST, 100'000);
         },
         1700 * MS, 2 * BUFFER + RATE * 3 / 10},
        {"long after the last pull: all that was pulled, no more",
         [](PlayedClock& c) { pullRun(c, 0, 10, BUFFER_NANOS); }, 10'000 * MS, 10 * BUFFER},
    };
    for (const Case& c : cases) {
        PlayedClock clock;
        startPlayedClock(clock, RATE, 0);
        c.pulls(clock);
        EXPECT_NEAR(playedFrames(clock, c.at), c.played, 2) << c.what;
    }
}

TEST(PlayedClock, NeverRunsAheadOfThePullsNorBack) {
    PlayedClock clock;
    startPlayedClock(clock, RATE, 1'000'000 * MS);  // the steady clock's origin is arbitrary
    int64_t previous = 0;
    // Bursts of a second, about every second: up to 30 ms early or late.
    int64_t nextBurst = 0;
    for (int64_t t = 0; t < 20'000 * MS; t += MS) {
        int64_t now = 1'000'000 * MS + t;
        if (t == nextBurst) {
            pullRun(clock, now, 86, 0);
            nextBurst += (1000 + (t / MS * 7919) % 61 - 30) * MS;
        }
        int64_t played = playedFrames(clock, now);
        ASSERT_LE(played, clock.pulled) << t / MS << " ms";
        ASSERT_GE(played, previous) << t / MS << " ms";
        previous = played;
    }
    EXPECT_GT(previous, RATE * 19) << "it kept up with the bursts";
}

}  // namespace

}  // namespace qf
