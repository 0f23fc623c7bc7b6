// The first, sound-only run through the stretch: its loudness and where its parts begin.
#include "capture/cli/capture_survey.h"

#include "capture/cli/capture_output.h"
#include "capture/cli/capture_report.h"
#include "capture/run/capture_run.h"
#include "capture/run/loudness_meter.h"
#include "platform/offline/offline_platform.h"

namespace qf {

std::string surveyed(const CaptureOptions& options) {
    return options.loudness ? options.chapters ? "loudness and chapters" : "loudness" : "chapters";
}

CaptureResult surveyCapture(const CaptureOptions& options, double ceilingDbtp,
                            CaptureSurvey& survey) {
    survey = CaptureSurvey();
    CaptureRunSettings settings = captureRunSettings(options, nullptr);
    // Neither the sound nor the part of a tick depends on how often the screen is drawn.
    settings.passesPerFrame = 1;
    LoudnessMeter meter(options.stereo ? 2 : 1);
    ChapterMarker marker(options.fps);
    CaptureSink sink;
    // Called once per tick of the stretch, after the tick's passes.
    sink.audio = [&](const int16_t* samples, std::size_t count) {
        meter.add(samples, count);
        marker.tick(offlineLastPass().partIndex + 1);
        return true;
    };
    CaptureResult run = runCapture(settings, sink);
    if (run.end != CaptureEnd::FINISHED) return run;
    if (options.loudness)
        survey.gainDb = loudnessGainDb(meter.result(), *options.loudness, ceilingDbtp);
    if (options.chapters) survey.chapters = marker.marks();
    return run;
}

std::string chapterNote(const CaptureOptions& options, const ChapterMarks& marks) {
    std::string list = chapterList(marks.chapters, options.fps);
    return list.empty() ? "" : "chapters:\n" + list.substr(0, list.size() - 1);
}

}  // namespace qf
