// The keyboard status test. DOS kept a pressed key in its buffer until someone read it, and
// the show never reads it: so a key, once pressed, stays waiting. Which presses count is the
// shared key rules' business; Alt+Enter and F11 switch to fullscreen and back instead. Closing
// the window, a quit event and SIGINT, SIGTERM or SIGALRM count as a key too, so that the show
// ends in order (music stopped, sound closed, window gone) however it is told to stop.
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "base/platform.h"
#include "platform/sdl/sdl_platform.h"

namespace qf {

namespace {
std::atomic<bool> keyLatched{false};
// Written by the signal handler, read by both threads: a lock-free atomic serves both.
std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

// How long the show may take to end in order once told to stop. A thread stuck where it never
// gets to its next key test (a GL driver that could not start its own threads, or ran out of
// memory, may wait for good) must not make the signal useless.
constexpr suseconds_t STOP_GRACE_MICROSECONDS = 1'500'000;
constexpr int SIGNAL_STATUS_BASE = 128;

extern "C" void onStopSignal(int signo) {
    stopSignal.store(signo, std::memory_order_relaxed);
    itimerval grace = {};
    grace.it_value.tv_sec = STOP_GRACE_MICROSECONDS / 1'000'000;
    grace.it_value.tv_usec = STOP_GRACE_MICROSECONDS % 1'000'000;
    setitimer(ITIMER_REAL, &grace, nullptr);
}

// SIGALRM times the grace. One that comes when no stop was asked for is somebody else's
// (kill -ALRM, timeout -s ALRM), which by default would end the process: it stops the show as
// SIGINT and SIGTERM do, in order, and the status says SIGALRM (142).
extern "C" void onAlarm(int signo) {
    int stopping = stopSignal.load(std::memory_order_relaxed);
    if (stopping == 0)
        onStopSignal(signo);
    else
        _exit(SIGNAL_STATUS_BASE + stopping);
}
}  // namespace

void installStopSignals() {
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // A second signal of the same kind ends the process at once, should the show not get to
    // its next key test (it tests only once a pass, and not at all during the precalculation).
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    struct sigaction alarm = {};
    alarm.sa_handler = onAlarm;
    sigemptyset(&alarm.sa_mask);
    alarm.sa_flags = SA_RESTART;
    sigaction(SIGALRM, &alarm, nullptr);
    for (int signo : {SIGINT, SIGTERM}) {
        struct sigaction previous;
        sigaction(signo, &action, &previous);
        // A signal the starting shell told us to ignore (a background job's SIGINT, nohup)
        // stays ignored.
        if (previous.sa_handler == SIG_IGN) sigaction(signo, &previous, nullptr);
    }
}

int stopSignalNumber() { return stopSignal.load(std::memory_order_relaxed); }

void handleInputEvent(const SDL_Event& event) {
    trackHeldKeys(event);
    bool stop = event.type == SDL_QUIT ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
    if (event.type == SDL_KEYDOWN) {
        KeyPress press = describeKeyPress(event.key, heldSinceFocus(event.key));
        if (togglesFullscreen(press)) toggleFullscreen();
        stop = countsAsKeyWaiting(press);
    }
    if (event.type == SDL_MOUSEMOTION) notePointerMotion();
    if (stop) keyLatched.store(true, std::memory_order_relaxed);
}

bool platformKeyWaiting() {
    return keyLatched.load(std::memory_order_relaxed) || stopSignalNumber() != 0;
}

}  // namespace qf
