// capture_signals.h: SIGINT (Ctrl-C), SIGTERM and SIGHUP (the terminal closed) end a capture
// cleanly instead of killing it: the show stops at its next pass and the job decides what
// happens to the partial output.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace qf {

// Catches SIGINT, SIGTERM and SIGHUP (a second one of the same kind kills as usual; one the
// caller was started ignoring, as under nohup, stays ignored), and ignores SIGPIPE and
// SIGXFSZ, so that a dead encoder or a file-size limit shows up as a failed write with its
// reason. No handler restarts a call: a write or an open that blocks ends with EINTR.
void installCaptureSignalHandlers();

// The signal that asked the capture to stop, or 0.
int captureStopSignal();

// Tests: forget a signal seen before.
void clearCaptureStopSignal();

// Runs check on a thread of its own every few milliseconds until it returns true or the watch
// ends: the place to stop what the job's other threads may be blocked on (an encoder that no
// longer reads) once a stop signal has arrived.
class CaptureWatch {
public:
    explicit CaptureWatch(std::function<bool()> check);
    ~CaptureWatch();  // ends the watch; waits for a check that is running
    CaptureWatch(const CaptureWatch&) = delete;
    CaptureWatch& operator=(const CaptureWatch&) = delete;

private:
    std::function<bool()> check_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace qf
