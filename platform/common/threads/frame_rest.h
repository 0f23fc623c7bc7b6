// frame_rest.h: where the show thread rests between the pictures a display takes.
//
// The display's thread wakes it when it has taken a picture, the retrace timer when the tick
// may have moved. A wake that comes while the show is drawing is not lost: the next rest
// returns at once, and the show draws again at the newest tick.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace qf {

struct FrameRest {
    std::mutex lock;
    std::condition_variable woken;
    uint32_t wakes = 0;     // under lock: wakes so far
    uint32_t answered = 0;  // under lock: the wakes the resting thread has seen
};

// The resting thread: whether a wake came since it last looked. Never blocks.
bool answerWake(FrameRest& rest);
// The resting thread: returns at the first wake since it last looked, or at `until`.
void restUntilWoken(FrameRest& rest, std::chrono::steady_clock::time_point until);
// Any thread.
void wakeFromRest(FrameRest& rest);

}  // namespace qf
