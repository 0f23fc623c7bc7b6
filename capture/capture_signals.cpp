#include "capture/capture_signals.h"

#include <csignal>

namespace qf {

namespace {
volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int signal) { stopSignal = signal; }
}  // namespace

void installCaptureSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // a second Ctrl-C is not ignored
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

int captureStopSignal() { return stopSignal; }

void clearCaptureStopSignal() { stopSignal = 0; }

}  // namespace qf
