// The show thread's rest between pictures, and what wakes it.
#include "platform/common/threads/frame_rest.h"

namespace qf {

bool answerWake(FrameRest& rest) {
    std::lock_guard guard(rest.lock);
    bool woken = rest.wakes != rest.answered;
    rest.answered = rest.wakes;
    return woken;
}

void restUntilWoken(FrameRest& rest, std::chrono::steady_clock::time_point until) {
    std::unique_lock guard(rest.lock);
    rest.woken.wait_until(guard, until, [&] { return rest.wakes != rest.answered; });
    rest.answered = rest.wakes;
}

void wakeFromRest(FrameRest& rest) {
    {
        std::lock_guard guard(rest.lock);
        rest.wakes++;
    }
    rest.woken.notify_one();
}

}  // namespace qf
