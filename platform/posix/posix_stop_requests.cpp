// Stop requests on a POSIX system: SIGINT, SIGTERM and an alarm nobody asked for. The handler
// only notes the signal and arms a timer: the show's key test reads the note, and the timer
// ends the process should the show never get to it (a thread stuck in a GL driver that could
// not start its own threads).
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "platform/common/system_services.h"

namespace qf {

namespace {
// Written by the signal handler, read by both threads: a lock-free atomic serves both.
std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr suseconds_t STOP_GRACE_MICROSECONDS = 1'500'000;
constexpr suseconds_t MICROSECONDS_PER_SECOND = 1'000'000;
constexpr int SIGNAL_STATUS_BASE = 128;

extern "C" void onStopSignal(int signo) {
    stopSignal.store(signo, std::memory_order_relaxed);
    itimerval grace = {};
    grace.it_value.tv_sec = STOP_GRACE_MICROSECONDS / MICROSECONDS_PER_SECOND;
    grace.it_value.tv_usec = STOP_GRACE_MICROSECONDS % MICROSECONDS_PER_SECOND;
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

void installStopRequests() {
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

int stopRequestSignal() { return stopSignal.load(std::memory_order_relaxed); }

}  // namespace qf
