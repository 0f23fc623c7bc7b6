// capture_survey.h: a first run through the stretch, sound only, for what must be known before
// the encoder starts: the loudness of the sound (for --loudness) and the frame at which each
// part begins (for --chapters). It goes through the show as the capture will, so both are
// exact; one pass a tick and no pictures make it fast.
#pragma once

#include "capture/cli/capture_options.h"
#include "capture/run/capture_chapters.h"
#include "capture/run/capture_run.h"

namespace qf {

struct CaptureSurvey {
    double gainDb = 0;  // the gain --loudness asks for; 0 without it
    ChapterMarks chapters;
};

// What the first run is for: "loudness and chapters".
std::string surveyed(const CaptureOptions& options);

// Run when the options ask for loudness or chapters; how the run ended.
CaptureResult surveyCapture(const CaptureOptions& options, double ceilingDbtp,
                            CaptureSurvey& survey);

// The chapters found, as a video's description lists them, ready to paste ("" for none).
std::string chapterNote(const CaptureOptions& options, const ChapterMarks& marks);

}  // namespace qf
