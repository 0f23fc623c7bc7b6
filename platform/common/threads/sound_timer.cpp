// The sound system's timer thread: it wakes when the step asks, and at once when stopped.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/sound_device.h"
#include "platform/common/threads/sound_timer.h"

namespace qf {

namespace {
struct SoundTimer {
    std::thread thread;
    std::mutex lock;
    std::condition_variable stopped;
    bool running = false;  // under lock
};
SoundTimer timer;
std::atomic<void (*)()> stepListener{nullptr};

void runSteps(int64_t (*step)()) {
    std::unique_lock guard(timer.lock);
    while (timer.running) {
        guard.unlock();
        auto wait = std::chrono::nanoseconds(step());
        if (void (*listener)() = stepListener.load(std::memory_order_relaxed)) listener();
        guard.lock();
        timer.stopped.wait_for(guard, wait, [] { return !timer.running; });
    }
}
}  // namespace

void setSoundTimerListener(void (*listener)()) { stepListener.store(listener); }

bool platformStartSoundTimer(int64_t (*step)()) {
    platformStopSoundTimer();
    {
        std::lock_guard guard(timer.lock);
        timer.running = true;
    }
    try {
        timer.thread = std::thread(runSteps, step);
    } catch (const std::system_error&) {
        // No thread to be had (a process limit): the caller times it another way.
        std::lock_guard guard(timer.lock);
        timer.running = false;
        return false;
    }
    return true;
}

void platformStopSoundTimer() {
    {
        std::lock_guard guard(timer.lock);
        timer.running = false;
    }
    timer.stopped.notify_all();
    if (timer.thread.joinable()) timer.thread.join();
}

}  // namespace qf
