// The stop signals of a capture and the watch that acts on them.
#include "capture/io/capture_signals.h"

#include <cerrno>
#include <csignal>

namespace qf {

namespace {
constexpr auto WATCH_PERIOD = std::chrono::milliseconds(20);
constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int HARD_END_SIGNALS = 3;  // the signal that ends the process at once

volatile std::sig_atomic_t stopSignal = 0;
std::atomic<int> signalsSeen{0};
std::atomic<int> holds{0};
std::atomic<int> heldSignal{0};
std::atomic<int> childGroup{0};  // 0: none

// Async-signal-safe: the encoder's group killed, then the signal's own default action.
void endBySignal(int signal) {
    int saved = errno;
    if (int group = childGroup.load(); group > 0) kill(-group, SIGKILL);
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    errno = saved;
    raise(signal);  // blocked while its handler runs: delivered as that returns
}

void onStopSignal(int signal) {
    if (stopSignal == 0) stopSignal = signal;
    if (signalsSeen.fetch_add(1) + 1 < HARD_END_SIGNALS) return;
    if (holds.load() > 0) {
        heldSignal.store(signal);
        return;
    }
    endBySignal(signal);
}
}  // namespace

void installCaptureSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : STOP_SIGNALS) sigaddset(&action.sa_mask, signal);
    action.sa_flags = 0;
    for (int signal : STOP_SIGNALS) {
        struct sigaction previous {};
        sigaction(signal, &action, &previous);
        if (previous.sa_handler == SIG_IGN) sigaction(signal, &previous, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

int captureStopSignal() { return stopSignal; }

void clearCaptureStopSignal() {
    stopSignal = 0;
    signalsSeen.store(0);
}

void guardCaptureChildGroup(int group) { childGroup.store(group); }

void releaseCaptureChildGroup(int group) {
    int held = group;
    childGroup.compare_exchange_strong(held, 0);
}

CaptureSignalHold::CaptureSignalHold() { holds.fetch_add(1); }

CaptureSignalHold::~CaptureSignalHold() {
    if (holds.fetch_sub(1) == 1) {
        if (int signal = heldSignal.exchange(0); signal != 0) endBySignal(signal);
    }
}

CaptureWatch::CaptureWatch(std::function<bool()> check)
    : check_(std::move(check)), thread_([this] {
          while (!done_.load() && !check_()) std::this_thread::sleep_for(WATCH_PERIOD);
      }) {}

CaptureWatch::~CaptureWatch() {
    done_.store(true);
    thread_.join();
}

}  // namespace qf
