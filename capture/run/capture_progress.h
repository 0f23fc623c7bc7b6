// capture_progress.h: how far a capture is, on the error stream: a bar redrawn in place on a
// terminal, an occasional plain line otherwise (logs, pipes). It shows the show time done of
// the whole run, the part, the speed against real time and the time left, and ends at 100%.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace qf {

struct CaptureProgress {
    bool enabled = false;
    bool terminal = false;
    int64_t endTick = 0;  // show tick at which the capture is done; 0 when unknown
    std::chrono::steady_clock::time_point start{}, lastDrawn{};
    int64_t ticks = 0;
    int lastPart = -1;
    bool drawn = false;
};

CaptureProgress startCaptureProgress(bool enabled, int64_t endTick);
// After each tick: the show ticks done and the part (0..7) the show is in.
void updateCaptureProgress(CaptureProgress& progress, int64_t ticks, int part);
// The bar's line is ended, at 100% when the capture is complete (nothing when nothing was
// drawn).
void finishCaptureProgress(CaptureProgress& progress, bool complete);

// "[#####.....]  50%  1:21 of 2:43  part 5 of 8  3.1x  0:26 left", for one moment.
std::string captureProgressText(int64_t ticks, int64_t endTick, int part, double wallSeconds,
                                bool bar);

}  // namespace qf
