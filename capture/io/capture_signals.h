// capture_signals.h: SIGINT (Ctrl-C), SIGTERM and SIGHUP (the terminal closed) end a capture
// cleanly instead of killing it: the show stops at its next pass and the job decides what
// happens to the partial output.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace qf {

// Catches SIGINT, SIGTERM and SIGHUP (one the caller was started ignoring, as under nohup,
// stays ignored), and ignores SIGPIPE and SIGXFSZ, so that a dead encoder or a file-size limit
// shows up as a failed write with its reason. No handler restarts a call: a write or an open
// that blocks ends with EINTR. A second stop signal ends the process at once, as usual, but
// first removes every temporary the capture has named (see CaptureTemporary).
void installCaptureSignalHandlers();

// The signal that asked the capture to stop, or 0.
int captureStopSignal();

// Tests: forget a signal seen before.
void clearCaptureStopSignal();

// A temporary file or folder that must not outlive the process: named here before it is made,
// so that a second stop signal, which ends the process at once, removes it first (a folder
// with what it holds). Forgotten when the object ends or forget() is called, once the name has
// been renamed into place or removed.
class CaptureTemporary {
public:
    CaptureTemporary() = default;
    ~CaptureTemporary() { forget(); }
    CaptureTemporary(const CaptureTemporary&) = delete;
    CaptureTemporary& operator=(const CaptureTemporary&) = delete;

    // False when the name cannot be held (too long, or too many at once): the temporary then
    // goes unguarded, as before.
    bool name(const std::string& path, bool folder);
    void forget();

private:
    int slot_ = -1;
};

// A child's process group that a second stop signal kills before the process ends, so that no
// encoder outlives the capture; named while the child is its group's leader and not reaped.
void guardCaptureChildGroup(int group);
void releaseCaptureChildGroup(int group);

// While one lives, a second stop signal waits for it to end: a folder output being moved into
// place is finished, not left half old and half new.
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
