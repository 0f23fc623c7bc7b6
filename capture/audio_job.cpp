// The audio job: the music of the show alone, as a WAV file, on the same clock as the video.
#include <chrono>
#include <string>

#include "capture/capture_audio.h"
#include "capture/capture_jobs.h"
#include "capture/capture_loudness.h"
#include "capture/capture_options.h"
#include "capture/capture_output.h"
#include "capture/capture_run.h"
#include "capture/capture_signals.h"
#include "capture/capture_summary.h"
#include "capture/capture_survey.h"
#include "capture/wav_file.h"

namespace qf {

namespace {

int captureAudio(const CaptureOptions& options) {
    auto started = std::chrono::steady_clock::now();
    // Before anything that may wait: opening a FIFO waits for its reader.
    installCaptureSignalHandlers();
    CaptureSurvey survey;
    if (!surveyCapture(options, TRUE_PEAK_CEILING_DBTP, survey))
        return captureStopSignal() ? interruptedStatus() : 1;
    CaptureLog log;
    WavFile wav;
    std::string why;
    if (!log.open(options.logPath) ||
        !wav.open(options.output, MIXING_RATE, options.stereo ? 2 : 1, why)) {
        if (captureStopSignal() != 0) {
            captureNote("interrupted before the capture began");
            return interruptedStatus();
        }
        if (!why.empty()) captureError(why);
        return 1;
    }
    CaptureSink sink;
    SoundLevels levels(options, survey.gainDb);
    sink.audio = [&](const int16_t* samples, std::size_t count) {
        return wav.append(levels.pass(samples, count), count);
    };
    CaptureResult result = runCapture(captureRunSettings(options, log.file()), sink);

    // A stop signal may also have ended a write that blocked: an interrupt all the same.
    if (captureStopSignal() != 0 && result.end != CaptureEnd::SHOW_FAILED) {
        if (options.keepPartial && wav.commit(why)) {
            log.close();
            captureNote("interrupted; the partial sound is kept");
        } else if (wav.inPlace()) {
            wav.discard();
            captureNote("interrupted; the sound written so far stays in " +
                        shownPath(options.output));
        } else {
            wav.discard();
            captureNote("interrupted; the partial sound is removed");
        }
        return interruptedStatus();
    }
    switch (result.end) {
    case CaptureEnd::FINISHED:
    case CaptureEnd::INTERRUPTED: break;
    case CaptureEnd::SINK_FAILED:
        captureError("cannot write " + shownPath(options.output) + ": " + wav.failure());
        wav.discard();
        return 1;
    case CaptureEnd::SHOW_FAILED:
        wav.discard();
        captureError("the show failed: " + result.why);
        return 1;
    }
    if (!wav.commit(why)) {
        captureError(why);
        return 1;
    }
    if (!log.close()) return 1;
    noteCaptureSummary(options, result, fileBytes(options.output), started);
    noteSoundLevels(options, levels);
    return 0;
}

}  // namespace

int runAudioJob(int argc, char** argv) {
    return runCaptureJob(CaptureKind::AUDIO, argc, argv, captureAudio);
}

}  // namespace qf
