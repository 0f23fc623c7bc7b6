// The job driver: one capture's life, the same for every job.
#include "capture/cli/capture_output.h"

#include <chrono>
#include <new>
#include <system_error>

#include "capture/cli/capture_log.h"
#include "capture/cli/capture_option_table.h"
#include "capture/cli/capture_report.h"
#include "capture/cli/capture_summary.h"
#include "capture/cli/capture_survey.h"
#include "capture/io/capture_signals.h"
#include "capture/io/directory_output.h"
#include "capture/io/output_file.h"

namespace qf {

namespace {

// Whatever a job's own rules: no second output may be the output itself, or lie inside it.
std::string outputConflict(const CaptureJob& job, const CaptureOptions& options) {
    if (job.notStandardOutput && options.output == "-") return job.notStandardOutput;
    if (options.logPath.empty()) return "";
    if (sameOutput(options.logPath, options.output))
        return LOG_OPTION + (" names the output itself (" + shownPath(options.logPath) + ")");
    // A directory is replaced whole: a log inside it would be lost, or taken for a frame.
    if (insideDirectory(options.logPath, options.output))
        return LOG_OPTION +
               (" names a file inside the output directory (" + shownPath(options.logPath) + ")");
    return "";
}

// A stop signal ended the run, or a write it blocked, or came while the output was being
// finished: an interrupt all the same, unless the show itself failed.
bool interrupted(const CaptureResult& result) {
    return result.end == CaptureEnd::INTERRUPTED ||
           (captureStopSignal() != 0 && result.end != CaptureEnd::SHOW_FAILED);
}

// The output taken away, what stayed behind said, then why; the status returned.
int abandon(CaptureOutput& output, const std::string& why, int status) {
    std::string left;
    output.keep(Keep::NOTHING, left);
    captureErrors(left);
    captureErrors(why);
    return status;
}

int endInterrupted(CaptureOutput& output, CaptureLog& log, const CaptureOptions& options) {
    std::string left;
    bool kept = options.keepPartial && output.keep(Keep::PARTIAL, left);
    if (kept) log.close(left);
    captureErrors(left);
    std::string note = output.interruptedNote(kept);
    return kept ? (captureError(note), interruptedStatus())
                : abandon(output, note, interruptedStatus());
}

// The whole capture, once the options are known to be good.
int capture(CaptureOutput& output, const CaptureJob& job, const CaptureOptions& options) {
    auto started = std::chrono::steady_clock::now();
    // Before anything that may wait: opening a FIFO waits for its reader.
    installCaptureSignalHandlers();
    CaptureSurvey survey;
    if (options.loudness || options.chapters) {
        if (!options.quiet) captureError("first run, sound only: " + surveyed(options));
        CaptureResult first = surveyCapture(
            options, truePeakCeiling(job.kind == CaptureKind::VIDEO && !options.lossless), survey);
        if (first.end == CaptureEnd::INTERRUPTED) {
            captureError("interrupted before the capture began");
            return interruptedStatus();
        }
        if (first.end != CaptureEnd::FINISHED) {
            captureError("the show failed: " + first.why);
            return FAILURE_STATUS;
        }
    }
    CaptureLog log;
    std::string why;
    if (!log.open(options.logPath, why) || !output.open(survey.chapters, why)) {
        if (captureStopSignal() != 0)
            return abandon(output, "interrupted before the capture began", interruptedStatus());
        return abandon(output, why, FAILURE_STATUS);
    }
    if (std::string swept = output.sweptNote(); !swept.empty() && !options.quiet)
        captureError(swept);
    SoundLevels levels(options, survey.gainDb);
    CaptureResult result = output.run(captureRunSettings(options, log.file()), levels);
    if (interrupted(result)) result.end = CaptureEnd::INTERRUPTED;
    bool wanted = result.end == CaptureEnd::FINISHED ||
                  (result.end == CaptureEnd::INTERRUPTED && options.keepPartial);
    bool finished = output.finish(result, wanted, why);
    if (interrupted(result)) return endInterrupted(output, log, options);
    if (result.end == CaptureEnd::SHOW_FAILED)
        return abandon(output, "the show failed: " + result.why, FAILURE_STATUS);
    if (!finished)
        return abandon(output, why,
                       result.end == CaptureEnd::EMPTY ? USAGE_STATUS : FAILURE_STATUS);
    // A log that cannot be written fails the run before the output replaces an older one.
    if (!log.drain(why)) return abandon(output, why, FAILURE_STATUS);
    bool kept = output.keep(Keep::WHOLE, why);
    captureErrors(why);
    if (!kept) return FAILURE_STATUS;
    if (!log.close(why)) {
        captureError(why);
        return FAILURE_STATUS;
    }
    if (!options.quiet) {
        double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        captureError(job.items ? folderSummary(options, job.items, result, output.bytes(), wall)
                               : captureSummary(options, result, output.bytes(), wall));
        captureErrors(levels.summary());
        if (std::string chapters = chapterNote(options, survey.chapters); !chapters.empty())
            captureError(chapters);
    }
    return 0;
}

// The same guard for every job: a thread that cannot be started or memory that runs out ends
// it with a message and 1, after its outputs are cleaned up.
template <typename Run>
int guarded(const char* job, Run run) {
    try {
        return run();
    } catch (const std::system_error& e) {
        // The only system errors the jobs meet: a thread the system would not start.
        captureError(std::string(job) + ": cannot start a thread: " + e.what());
    } catch (const std::bad_alloc&) {
        captureError(std::string(job) + ": out of memory");
    }
    return FAILURE_STATUS;
}

}  // namespace

int runCaptureJob(const CaptureJob& job, int argc, char** argv) {
    std::string about = job.about();
    // A usage error names the job and its usage line (the first of its help).
    auto usage = [&](const std::string& error) {
        std::string text = about.substr(0, about.find('\n') + 1) + "Run 'quarterframe-capture " +
                           job.name + " --help' for its options.\n";
        return captureUsage(job.name, error, text.c_str());
    };
    CaptureOptions options;
    std::string error;
    switch (parseCaptureOptions(job.kind, argc, argv, options, error)) {
    case ParseOutcome::HELP: printCaptureHelp(job.kind, about.c_str(), stdout); return 0;
    case ParseOutcome::USAGE: return usage(error);
    case ParseOutcome::RUN: break;
    }
    if (std::string conflict = outputConflict(job, options); !conflict.empty())
        return usage(conflict);
    return guarded(job.name, [&] {
        std::unique_ptr<CaptureOutput> output = job.make(options);
        return capture(*output, job, options);
    });
}

CaptureRunSettings captureRunSettings(const CaptureOptions& options, FILE* log) {
    CaptureRunSettings s;
    s.passesPerFrame = options.passesPerFrame;
    s.fps = options.fps;
    s.stretch = options.stretch;
    s.stereo = options.stereo;
    s.progress = !options.quiet;
    s.log = log;
    return s;
}

}  // namespace qf
