// capture_summary.h: the one line a finished capture ends with: what was written, which
// stretch of the show, how long and how large, and how fast it was made.
#pragma once

#include <cstdint>
#include <string>

#include "capture/cli/capture_options.h"
#include "capture/run/capture_run.h"

namespace qf {

// "wrote show.mp4: part 3, 0:51.143 to 1:05.757 (14.614 s, 1023 frames), 18.2 MB,
// 9.9 Mbit/s; in 22.1 s, 2.98x real time". bytes: the file's (or the frames') size; the speed
// counts the whole run, from the show's start.
std::string captureSummary(const CaptureOptions& options, const CaptureResult& result,
                           uint64_t bytes, double wallSeconds);

// The same line for a job without a stretch, which counts what it wrote: "wrote sheet.png:
// 8 parts, 1.2 MB; in 3.1 s".
std::string folderSummary(const CaptureOptions& options, const char* items,
                          const CaptureResult& result, uint64_t bytes, double wallSeconds);

}  // namespace qf
