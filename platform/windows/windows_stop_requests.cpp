// Stop requests on Windows: Ctrl-C and Ctrl-Break (as SIGINT), closing the console, logging off
// and shutting down (as SIGTERM). Windows calls the handler on a thread of its own, and ends
// the process once the handler returns from a close: so the handler waits out the grace period
// there, in which the show ends in order and the process exits by itself.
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

BOOL WINAPI onConsoleEvent(DWORD event) {
    int signo = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM;
    // A second request ends the process at once, should the show not get to its next key test.
    if (stopSignal.exchange(signo) != 0) std::_Exit(SIGNAL_STATUS_BASE + signo);
    Sleep(STOP_GRACE_MILLISECONDS);
    std::_Exit(SIGNAL_STATUS_BASE + signo);
}
}  // namespace

void installStopRequests() { SetConsoleCtrlHandler(onConsoleEvent, TRUE); }

int stopRequestSignal() { return stopSignal.load(std::memory_order_relaxed); }

}  // namespace qf
