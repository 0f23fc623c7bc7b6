// capture_signals.h: SIGINT (Ctrl-C), SIGTERM and SIGHUP (the terminal closed) end a capture
// cleanly instead of killing it: the first asks the show to stop at its next pass and the job
// decides what happens to the partial output; a second is only counted. Whoever insists with
// a third ends the process at once, by that signal, after its encoder's process group. Nothing
// is swept up then: what must survive is arranged before any signal comes (see output_file.h
// and directory_output.h), so at most a staging folder or an encoder's file is left.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace qf {

// Catches SIGINT, SIGTERM and SIGHUP (one the caller was started ignoring, as under nohup,
// stays ignored), and ignores SIGPIPE and SIGXFSZ, so that a dead encoder or a file-size limit
// shows up as a failed write with its reason. No handler restarts a call: a write or an open
// that blocks ends with EINTR.
void installCaptureSignalHandlers();

// The signal that asked the capture to stop, or 0.
int captureStopSignal();

// Tests: forget the signals seen before.
void clearCaptureStopSignal();

// The child's process group that the process's hard end kills first, so that no encoder
// outlives the capture; named while the child is its group's leader and not reaped.
void guardCaptureChildGroup(int group);
void releaseCaptureChildGroup(int group);

// While one lives, the hard end waits for it to end: a folder output being moved into place
// is finished, not left half old and half new, and a child just started is named first.
class CaptureSignalHold {
public:
    CaptureSignalHold();
    ~CaptureSignalHold();
    CaptureSignalHold(const CaptureSignalHold&) = delete;
    CaptureSignalHold& operator=(const CaptureSignalHold&) = delete;
};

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
