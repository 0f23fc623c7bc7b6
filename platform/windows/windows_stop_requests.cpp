// Stop requests on Windows: Ctrl-C and Ctrl-Break (as SIGINT), closing the console, logging off
// and shutting down (as SIGTERM). Windows calls the handler on a thread of its own. The first
// request starts a grace period, after which the process ends should the show not have got to
// its next key test (a thread stuck in a GL driver). Windows ends the process as soon as the
// handler returns from a close: that handler waits out the grace period itself, in which the
// show ends in order and the process exits by itself.
#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdlib>

#include "platform/common/system_services.h"

namespace qf {

namespace {
std::atomic<int> stopSignal{0};
constexpr DWORD STOP_GRACE_MILLISECONDS = 1500;
constexpr int SIGNAL_STATUS_BASE = 128;

VOID CALLBACK onStopGraceOver(PVOID, BOOLEAN) {
    std::_Exit(SIGNAL_STATUS_BASE + stopSignal.load(std::memory_order_relaxed));
}

BOOL WINAPI onConsoleEvent(DWORD event) {
    bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    int signo = interrupt ? SIGINT : SIGTERM;
    // A second request ends the process at once, should the show not get to its next key test.
    if (stopSignal.exchange(signo) != 0) std::_Exit(SIGNAL_STATUS_BASE + signo);
    if (!interrupt) {
        Sleep(STOP_GRACE_MILLISECONDS);
        std::_Exit(SIGNAL_STATUS_BASE + signo);
    }
    HANDLE timer = nullptr;
    CreateTimerQueueTimer(&timer, nullptr, onStopGraceOver, nullptr, STOP_GRACE_MILLISECONDS, 0,
                          WT_EXECUTEONLYONCE);
    return TRUE;
}
}  // namespace

void installStopRequests() { SetConsoleCtrlHandler(onConsoleEvent, TRUE); }

int stopRequestSignal() { return stopSignal.load(std::memory_order_relaxed); }

}  // namespace qf
