// The watch on the display's first frame. A GL driver refused the threads it wants (a process
// limit) may wait for them for good inside its first present, holding the main thread: the
// window stays black, and a show thread that then waits for a mode switch, to end or to say
// what went wrong, would wait with it. So until the first frame is on the screen the show
// thread, which otherwise never waits for the display, keeps count of how long it has been
// looking; past the limit the display is given up and the show ends without it.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/platform.h"
#include "base/steady_nanos.h"
#include "platform/sdl/sdl_platform.h"

namespace qf {

namespace {
constexpr int64_t NANOS_PER_SECOND = 1'000'000'000;
// A first frame takes a few refreshes, a second or two on a loaded machine.
constexpr int64_t FIRST_FRAME_LIMIT_NANOS = FIRST_FRAME_LIMIT_SECONDS * NANOS_PER_SECOND;
// The most one look adds: a process that was stopped (SIGSTOP, a suspended laptop) for an
// hour has not been waiting for its display for an hour.
constexpr int64_t LONGEST_LOOK_NANOS = NANOS_PER_SECOND / 2;

std::atomic<bool> frameShown{false};  // the main thread sets it once the first frame is shown
bool watching = false;                // show thread only, as are the three below
bool givenUp = false;
int64_t lastLookNanos = 0;
int64_t lookedNanos = 0;
}  // namespace

void watchForFirstFrame() {
    if (watching || frameShown.load(std::memory_order_relaxed)) return;
    watching = true;
    lastLookNanos = steadyNanos();
    lookedNanos = 0;
}

void noteFrameShown() { frameShown.store(true, std::memory_order_relaxed); }

bool displayGivenUp() {
    if (givenUp) return true;
    if (!watching || frameShown.load(std::memory_order_relaxed)) return false;
    int64_t now = steadyNanos();
    lookedNanos += std::min(now - lastLookNanos, LONGEST_LOOK_NANOS);
    lastLookNanos = now;
    givenUp = lookedNanos > FIRST_FRAME_LIMIT_NANOS;
    return givenUp;
}

void sayDisplayGivenUp() {
    platformErrorWrite("quarterframe: the display showed no frame in " +
                       std::to_string(FIRST_FRAME_LIMIT_SECONDS) +
                       " s (its GL driver short of threads or memory?)\n");
}

void endWithoutDisplay(int status) {
    // exit() would run the program's destructors under a main thread still inside the driver.
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace qf
