// capture_progress.h: how far a capture is, on the error stream: a bar redrawn in place on a
// terminal, an occasional plain line otherwise (logs, pipes).
#pragma once

#include <chrono>
#include <cstdint>

namespace qf {

struct CaptureProgress {
    bool enabled = false;
    bool terminal = false;
    int endMusicTime = 0;  // musicTime at which the capture is done
    std::chrono::steady_clock::time_point start{}, lastDrawn{};
    int lastPart = -1;
    bool drawn = false;
};

CaptureProgress startCaptureProgress(bool enabled, int endMusicTime);
// After each tick: where the show is now.
void updateCaptureProgress(CaptureProgress& progress, int musicTime, int part);
// The bar's line is ended (or nothing, when nothing was drawn).
void finishCaptureProgress(CaptureProgress& progress);

}  // namespace qf
