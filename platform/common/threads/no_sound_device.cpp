// "No Sound": a thread that pulls the mixer at the mixing rate and throws the audio away.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>
#include <vector>

#include "base/sound_device.h"

namespace qf {

namespace {
using Clock = std::chrono::steady_clock;

// Pull in steps of about 5 ms: fine enough for the 70 Hz retrace timer it drives.
constexpr auto PULL_INTERVAL = std::chrono::milliseconds(5);
// After a stall (a suspended process) catch up at most this much at once.
constexpr int64_t MAX_CATCH_UP_FRAMES = 8192;

struct NoSoundState {
    std::thread thread;
    std::atomic<bool> running{false};
    std::atomic<int64_t> pulled{0};
    int rate = 0;
    int channels = 0;
    SoundPull pull = nullptr;
    void* user = nullptr;
};
NoSoundState state;

void pullInRealTime() {
    std::vector<int16_t> discard;
    Clock::time_point start = Clock::now();
    int64_t due = 0;  // frames owed by the clock since start
    while (state.running.load()) {
        std::this_thread::sleep_for(PULL_INTERVAL);
        auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start);
        int64_t target = elapsed.count() * state.rate / 1'000'000'000;
        int64_t frames = std::min(target - due, MAX_CATCH_UP_FRAMES);
        due = target;  // time lost beyond the catch-up limit is not made up
        if (frames <= 0) continue;
        discard.resize(static_cast<size_t>(frames * state.channels));
        state.pull(discard.data(), static_cast<int>(frames), state.user);
        state.pulled.fetch_add(frames);
    }
}

bool detectNoSound() { return true; }

bool openNoSound(int rate, int channels, SoundPull pull, void* user) {
    if (state.running.load()) return false;
    state.rate = rate;
    state.channels = channels;
    state.pull = pull;
    state.user = user;
    state.pulled.store(0);
    state.running.store(true);
    try {
        state.thread = std::thread(pullInRealTime);
    } catch (const std::system_error& error) {
        // The output that always works cannot work without its thread (a process limit):
        // the show ends, saying what it was refused.
        state.running.store(false);
        throw std::system_error(error.code(),
                                "cannot start the thread of the sound output 'No Sound'");
    }
    return true;
}

void closeNoSound() {
    state.running.store(false);
    if (state.thread.joinable()) state.thread.join();
}

// Nothing is buffered: what was pulled counts as heard.
int64_t noSoundFramesHeard() { return state.pulled.load(); }
bool noSoundLost() { return false; }
}  // namespace

const SoundDevice noSoundDevice = {
    .name = "No Sound",
    .detect = detectNoSound,
    .open = openNoSound,
    .close = closeNoSound,
    .framesHeard = noSoundFramesHeard,
    .lost = noSoundLost,
    .realTime = true,
    .openFailure = nullptr,
};

}  // namespace qf
