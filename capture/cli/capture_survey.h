// capture_survey.h: a first run through the stretch, sound only, for what must be known before
// the encoder starts: the loudness of the sound (for --loudness) and the frame at which each
// part begins (for --chapters). It goes through the show as the capture will, so both are
// exact; one pass a tick and no pictures make it fast.
#pragma once

#include "capture/cli/capture_options.h"
#include "capture/run/capture_chapters.h"

namespace qf {

struct CaptureSurvey {
    double gainDb = 0;  // the gain --loudness asks for; 0 without it
    ChapterMarks chapters;
};

// Runs only when the options ask for loudness or chapters (and then notes that it does, unless
// quiet). False, after saying why, when it did not finish: a stop signal or a failing show.
bool surveyCapture(const CaptureOptions& options, double ceilingDbtp, CaptureSurvey& survey);

// The chapters found, as a video's description lists them, ready to paste; unless quiet.
void noteChapters(const CaptureOptions& options, const ChapterMarks& marks);

}  // namespace qf
