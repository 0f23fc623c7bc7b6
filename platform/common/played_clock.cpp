#include "platform/common/played_clock.h"

#include <algorithm>

#include "base/steady_nanos.h"

namespace qf {

namespace {}  // namespace

void startPlayedClock(PlayedClock& clock, int rate, int64_t nowNanos) {
    clock = PlayedClock{};
    clock.rate = rate;
    clock.startNanos = nowNanos;
}

void notePull(PlayedClock& clock, int64_t nowNanos, int frames) {
    int64_t since = std::max<int64_t>(0, nowNanos - clock.startNanos);
    int64_t intercept = clock.pulled * NANOS_PER_SECOND - clock.rate * since;
    int64_t index = since / PlayedClock::BUCKET_NANOS;
    PlayedClock::Bucket& bucket = clock.buckets[index % PlayedClock::BUCKETS];
    if (bucket.index != index)
        bucket = {index, intercept};
    else
        bucket.intercept = std::min(bucket.intercept, intercept);
    clock.lastPullNanos = since;
    clock.pulled += frames;
}

int64_t playedFrames(PlayedClock& clock, int64_t nowNanos) {
    if (clock.lastPullNanos < 0) return 0;
    // The span ends at the newest pull, not now: through a long gap the last bounds stay.
    int64_t oldest = clock.lastPullNanos / PlayedClock::BUCKET_NANOS - PlayedClock::BUCKETS + 1;
    int64_t intercept = INT64_MAX;
    for (const PlayedClock::Bucket& bucket : clock.buckets)
        if (bucket.index >= oldest) intercept = std::min(intercept, bucket.intercept);
    int64_t since = std::max<int64_t>(0, nowNanos - clock.startNanos);
    int64_t bound = (intercept + clock.rate * since) / NANOS_PER_SECOND;
    clock.reported = std::max(clock.reported, std::min(bound, clock.pulled));
    return clock.reported;
}

}  // namespace qf
