// The summary line of a finished capture.
#include "capture/cli/capture_summary.h"

#include <cstdio>

#include "base/timing.h"
#include "capture/io/output_file.h"
#include "capture/run/show_time.h"

namespace qf {

namespace {
constexpr double BYTES_PER_MB = 1e6;
constexpr double BITS_PER_MBIT = 1e6;
constexpr int BITS_PER_BYTE = 8;
}  // namespace

std::string folderSummary(const CaptureOptions& options, const char* items,
                          const CaptureResult& result, uint64_t bytes, double wallSeconds) {
    char line[512];
    std::snprintf(line, sizeof line, "wrote %s: %lld %s, %.1f MB; in %.1f s",
                  shownPath(options.output).c_str(), static_cast<long long>(result.frames), items,
                  static_cast<double>(bytes) / BYTES_PER_MB, wallSeconds);
    return line;
}

std::string captureSummary(const CaptureOptions& options, const CaptureResult& result,
                           uint64_t bytes, double wallSeconds) {
    int64_t ticks = result.sampleFrames / FRAMES_PER_RETRACE;
    double seconds = static_cast<double>(result.sampleFrames) / MIXING_RATE;
    // The part or positions asked for, then the show times they turned out to be.
    std::string stretch;
    if (options.part != 0)
        stretch = "part " + std::to_string(options.part) + ", ";
    else if (options.stretch.fromPosition > 0 || options.stretch.toPosition < LAST_CAPTURE_POSITION)
        stretch = "positions " + std::to_string(options.stretch.fromPosition) + ".." +
                  std::to_string(options.stretch.toPosition) + ", ";
    std::string from = showTimeText(tickMilliseconds(result.firstTick));
    std::string to = showTimeText(tickMilliseconds(result.firstTick + ticks));
    double rate =
        seconds > 0 ? static_cast<double>(bytes) * BITS_PER_BYTE / seconds / BITS_PER_MBIT : 0.0;
    // The run went through the show from its start, the stretch before the output included.
    double shown = static_cast<double>(result.firstTick + ticks) / RETRACE_RATE;
    double speed = wallSeconds > 0 ? shown / wallSeconds : 0.0;
    std::string frames =
        result.frames > 0 ? ", " + std::to_string(result.frames) + " frames" : std::string();
    char line[512];
    std::snprintf(line, sizeof line,
                  "wrote %s: %s%s to %s (%.3f s%s), %.1f MB, %.1f Mbit/s; in %.1f s, "
                  "%.2fx real time",
                  shownPath(options.output).c_str(), stretch.c_str(), from.c_str(), to.c_str(),
                  seconds, frames.c_str(), static_cast<double>(bytes) / BYTES_PER_MB, rate,
                  wallSeconds, speed);
    return line;
}

}  // namespace qf
