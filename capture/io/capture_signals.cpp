// The stop signals of a capture and the watch that acts on them.
#include "capture/io/capture_signals.h"

#include <csignal>

namespace qf {

namespace {
constexpr auto WATCH_PERIOD = std::chrono::milliseconds(20);

volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int signal) { stopSignal = signal; }
}  // namespace

void installCaptureSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // a second Ctrl-C is not ignored
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        sigaction(signal, &action, &previous);
        if (previous.sa_handler == SIG_IGN) sigaction(signal, &previous, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

int captureStopSignal() { return stopSignal; }

void clearCaptureStopSignal() { stopSignal = 0; }

CaptureWatch::CaptureWatch(std::function<bool()> check)
    : check_(std::move(check)), thread_([this] {
          while (!done_.load() && !check_()) std::this_thread::sleep_for(WATCH_PERIOD);
      }) {}

CaptureWatch::~CaptureWatch() {
    done_.store(true);
    thread_.join();
}

}  // namespace qf
