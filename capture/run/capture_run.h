// capture_run.h: the show on the offline platform under a clock the capture controls.
//
// The real frame loop runs through runProgram. After every N-th pass (N = passes per frame)
// the screen becomes one video frame and the clock moves on by one tick: 630 sample frames of
// audio, 1/70 s. So frame k is the screen after the passes made in tick k, and its sound is
// the audio of tick k: picture and music cannot drift apart.
//
// Frames and audio before the first frame of the stretch (at or after both its start time
// and its start position) are computed but not handed on, so the show's state is the same as
// in a whole capture; the show is stopped at the first frame past either end. Of the passes
// before, only those the first frame shows are drawn.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "base/phase.h"
#include "base/timing.h"
#include "capture/run/capture_stretch.h"

namespace qf {

constexpr int64_t AUTOMATIC_LEAD_IN = -1;

struct CaptureRunSettings {
    int passesPerFrame = PHASE_COUNT;
    int fps = RETRACE_RATE;  // output frame j shows source frame floor(j·70 / fps)
    CaptureStretch stretch;
    // Passes of the lead-in that are run but not drawn (leaveNextPassesUnseen), as many as the
    // stretch's first frame allows when AUTOMATIC_LEAD_IN. Should the stretch begin before
    // PHASE_COUNT drawn passes, the run starts again with every pass drawn.
    int64_t unseenPasses = AUTOMATIC_LEAD_IN;
    bool stereo = false;
    bool progress = false;  // the progress bar on the error stream
    // The log: "sound module", then
    // "frame J sample S position P part K" at the first frame and at each change of position
    // or part (J the output frame, S the sample frame it starts at), then "frames J samples S".
    FILE* log = nullptr;
};

// Both may be empty. A false return stops the show: the output has failed.
struct CaptureSink {
    std::function<bool(int64_t frame, const uint8_t* videoMemory, const uint8_t* dac)> frame;
    std::function<bool(const int16_t* samples, std::size_t count)> audio;  // interleaved
};

// EMPTY: the run held nothing to write (as a bad option would: the passes asked for lie past
// the show's end).
enum class CaptureEnd { FINISHED, SINK_FAILED, INTERRUPTED, SHOW_FAILED, EMPTY };

struct CaptureResult {
    CaptureEnd end = CaptureEnd::FINISHED;
    int64_t frames = 0;        // output frames handed on (files, for a job without a stretch)
    int64_t sampleFrames = 0;  // audio sample frames handed on
    int64_t firstTick = 0;     // show time of the first frame handed on
    std::string why;  // SHOW_FAILED: what the show wrote on its error stream; else what failed
};

CaptureResult runCapture(const CaptureRunSettings& settings, const CaptureSink& sink);

// The show tick at which a run with these settings ends, from the song's timeline (0 when the
// song's timeline is unknown).
int64_t captureEndTick(const CaptureRunSettings& settings);

}  // namespace qf
