// played_clock.h: how far an output that pulls its audio has played it, told from when it
// pulled.
//
// A pull says only that the output wanted more. What it does bound is the played position:
// when P frames had been pulled before a pull, at most P had been played, and from then on at
// most one more per frame time. The tightest of the recent bounds runs at the nominal rate
// between pulls and touches the played position wherever the output ran nearly dry before it
// pulled again. A sound server that pulls in bursts, seconds apart, is followed as smoothly as
// a card that pulls every few milliseconds.
//
// Only the bounds of the pulls in the last 100 ms before the newest count: that holds a whole
// burst of pulls (a server's two seconds are mixed in a few tens of milliseconds), and an
// output a little faster than its nominal rate (SDL's disk driver runs up to 5 % fast) is not
// held back by old ones.
#pragma once

#include <array>
#include <cstdint>

namespace qf {

struct PlayedClock {
    // The smallest bound of the pulls in one stretch of time, as an intercept in frame-nanos
    // (frames × 10⁹ − rate × nanos since start).
    struct Bucket {
        int64_t index = -1;  // which stretch it holds; −1: none
        int64_t intercept = 0;
    };
    static constexpr int BUCKETS = 4;
    static constexpr int64_t BUCKET_NANOS = 25'000'000;
    std::array<Bucket, BUCKETS> buckets{};

    int64_t rate = 0;
    int64_t startNanos = 0;
    int64_t pulled = 0;
    int64_t lastPullNanos = -1;  // since start; −1 before the first pull
    int64_t reported = 0;        // the largest answer so far: what was played stays played
};

void startPlayedClock(PlayedClock& clock, int rate, int64_t nowNanos);
// A pull of `frames` frames at nowNanos; the frames pulled before it bound what was played.
void notePull(PlayedClock& clock, int64_t nowNanos, int frames);
// The frames played by nowNanos at most: never more than were pulled, never fewer than said
// before (a pull that shows the output a little slower than its rate holds the answer still).
int64_t playedFrames(PlayedClock& clock, int64_t nowNanos);

}  // namespace qf
