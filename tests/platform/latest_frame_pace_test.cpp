// The desktop's pace over a fake clock: a show that draws a pass at the tick it reads, hands
// frames over as latest_frame_pace.h says and rests until a wake, and a display that takes the
// newest frame at each of its refreshes, at the rates displays run at.
#include "platform/common/latest_frame_pace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/timing.h"
#include "platform/common/latest_frame.h"
#include "platform/common/threads/frame_rest.h"

namespace qf {

namespace {
constexpr int64_t SECOND = 1'000'000'000;
constexpr int64_t NEVER = INT64_MAX;
constexpr int SIMULATED_SECONDS = 7;
// Refreshes begin this far after a tick: no refresh falls on a tick's first nanosecond.
constexpr int64_t REFRESH_OFFSET = 3'000'000;

uint16_t tickAt(int64_t nanos) { return static_cast<uint16_t>(nanos * RETRACE_RATE / SECOND); }
int64_t tickStart(int64_t tick) { return (tick * SECOND + RETRACE_RATE - 1) / RETRACE_RATE; }

// The tick each phase of a frame was drawn at, as the simulated passes write them.
uint16_t phaseTick(const ScreenFrame& frame, int phase) {
    uint16_t tick;
    std::memcpy(&tick, &frame.pixels[2 * phase], sizeof tick);
    return tick;
}

struct Refresh {
    int64_t at;
    uint16_t shown;   // the tick of the frame on the screen after the refresh
    uint16_t newest;  // the tick of the clock at the refresh
    bool oneMoment;   // every phase of that frame at the same tick
};

struct PacedRun {
    std::vector<Refresh> refreshes;
    int passes = 0;
};

PacedRun simulate(int refreshHz, int64_t passNanos) {
    auto exchange = std::make_unique<LatestFrame>();
    FramePace pace;
    FrameRest rest;
    uint8_t videoMemory[2 * PHASE_COUNT] = {};
    PacedRun run;

    const int64_t end = SIMULATED_SECONDS * SECOND;
    int64_t refreshes = 0;
    int64_t nextRefresh = REFRESH_OFFSET;
    int64_t nextTick = tickStart(1);
    int64_t passEnd = passNanos;  // the first pass starts at 0
    uint16_t passTick = tickAt(0);
    for (;;) {
        int64_t now = std::min({passEnd, nextTick, nextRefresh});
        if (now >= end) break;
        if (now == nextTick) {
            wakeFromRest(rest);  // the retrace timer's step
            nextTick = tickStart(tickAt(now) + 1);
        }
        if (now == nextRefresh) {
            if (latestFrameTake(*exchange)) wakeFromRest(rest);
            const ScreenFrame& front = latestFrameFront(*exchange);
            bool oneMoment = true;
            for (int phase = 1; phase < PHASE_COUNT; phase++)
                oneMoment = oneMoment && phaseTick(front, phase) == phaseTick(front, 0);
            run.refreshes.push_back({now, phaseTick(front, 0), tickAt(now), oneMoment});
            refreshes++;
            nextRefresh = REFRESH_OFFSET + refreshes * SECOND / refreshHz;
        }
        bool drawing = passEnd != NEVER;
        if (now == passEnd) {
            int phase = run.passes % PHASE_COUNT;
            run.passes++;
            std::memcpy(&videoMemory[2 * phase], &passTick, sizeof passTick);
            std::memcpy(latestFrameBack(*exchange).pixels, videoMemory, sizeof videoMemory);
            PaceStep step = paceFrame(pace, passTick);
            if (step != PaceStep::DRAW_ON) latestFramePublish(*exchange);
            drawing = step != PaceStep::HAND_OVER_REST;
            passEnd = NEVER;
        }
        if (!drawing && answerWake(rest)) drawing = true;
        if (drawing && passEnd == NEVER) {
            passTick = tickAt(now);
            passEnd = now + passNanos;
        }
    }
    return run;
}

struct Display {
    int hz;
    int ticksSkippedPerSeven;  // of every 7 ticks, how many no refresh shows
};

class PaceAtRefreshRate : public ::testing::TestWithParam<Display> {};

TEST_P(PaceAtRefreshRate, EveryRefreshShowsTheNewestTickWholeAndTheShowRests) {
    const Display display = GetParam();
    // 4 passes in 0.28 ms: a part of average weight on today's machines.
    constexpr int64_t PASS_NANOS = 70'000;
    PacedRun run = simulate(display.hz, PASS_NANOS);
    ASSERT_GE(run.refreshes.size(), std::size_t(display.hz * SIMULATED_SECONDS - 1));

    std::vector<int> steps;  // ticks from one refresh's picture to the next one's
    for (std::size_t i = 0; i < run.refreshes.size(); i++) {
        const Refresh& r = run.refreshes[i];
        ASSERT_TRUE(r.oneMoment) << "the refresh at " << r.at << " ns shows two moments";
        // The newest tick, unless it moved on while its picture was still being drawn.
        uint16_t drawable = tickAt(r.at - (PHASE_COUNT + 1) * PASS_NANOS);
        ASSERT_TRUE(r.shown == r.newest || r.shown == drawable)
            << "the refresh at " << r.at << " ns shows tick " << r.shown << ", the clock is at "
            << r.newest;
        if (i > 0) steps.push_back(r.shown - run.refreshes[i - 1].shown);
    }

    if (display.ticksSkippedPerSeven == 0) {
        for (std::size_t i = 0; i < steps.size(); i++)
            ASSERT_LE(steps[i], 1) << "a tick was never shown, refresh " << i + 1;
    } else {
        // At 60 Hz seven ticks pass in six refreshes: one step of two ticks in every six, each
        // six refreshes after the last.
        std::vector<std::size_t> skips;
        for (std::size_t i = 0; i < steps.size(); i++) {
            ASSERT_TRUE(steps[i] == 1 || steps[i] == 2) << "step " << steps[i] << " at " << i;
            if (steps[i] == 2) skips.push_back(i);
        }
        ASSERT_GE(skips.size(), std::size_t(SIMULATED_SECONDS * 10 - 2));
        for (std::size_t s = 1; s < skips.size(); s++)
            ASSERT_EQ(skips[s] - skips[s - 1], 6u) << "unevenly spaced ticks skipped at " << s;
    }

    // At rest between refreshes: a picture per new tick and a pass per refresh, no more.
    int most = (PHASE_COUNT * RETRACE_RATE + display.hz + 1) * SIMULATED_SECONDS;
    EXPECT_LE(run.passes, most) << "the show did not rest";
}

INSTANTIATE_TEST_SUITE_P(Displays, PaceAtRefreshRate,
                         ::testing::Values(Display{60, 1}, Display{70, 0}, Display{120, 0},
                                           Display{144, 0}),
                         [](const auto& test) { return std::to_string(test.param.hz) + "Hz"; });

TEST(Pace, AMachineTooSlowForAWholePictureShowsEveryPass) {
    // Four passes of 5 ms take longer than a tick: no four passes ever draw one tick.
    PacedRun run = simulate(60, 5'000'000);
    const Refresh& last = run.refreshes.back();
    EXPECT_GE(last.shown + 2, last.newest) << "the picture stood still";
    EXPECT_GE(run.passes, SIMULATED_SECONDS * 190) << "a slow machine never rests";
}

}  // namespace

}  // namespace qf
