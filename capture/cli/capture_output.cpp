// The job driver: one capture's life, the same for every output kind.
#include "capture/cli/capture_output.h"

#include <chrono>
#include <new>
#include <system_error>

#include "capture/cli/capture_log.h"
#include "capture/cli/capture_loudness.h"
#include "capture/cli/capture_report.h"
#include "capture/cli/capture_summary.h"
#include "capture/cli/capture_survey.h"
#include "capture/io/capture_signals.h"
#include "capture/io/directory_output.h"
#include "capture/io/output_file.h"

namespace qf {

namespace {
constexpr int SIGNAL_EXIT_BASE = 128;
constexpr int FAILURE_STATUS = 1;

// Whatever a job's own rules: no second output may be the output itself, and "-" (standard
// output) only for the formats that stream.
std::string outputConflict(CaptureKind kind, const CaptureOptions& options) {
    if (kind == CaptureKind::PNG && options.output == "-")
        return "PNG frames cannot go to standard output ('-'); name a directory";
    if (!options.logPath.empty() && sameOutput(options.logPath, options.output))
        return "--log names the output itself (" + shownPath(options.logPath) + ")";
    // The directory is replaced whole: a log inside it would be lost, or taken for a frame.
    if (kind == CaptureKind::PNG && !options.logPath.empty() &&
        insideDirectory(options.logPath, options.output))
        return "--log names a file inside the output directory (" + shownPath(options.logPath) +
               ")";
    return "";
}

bool interruptedRun(const CaptureResult& result) {
    return captureStopSignal() != 0 && result.end != CaptureEnd::SHOW_FAILED;
}

int endInterrupted(CaptureOutput& output, CaptureLog& log, const CaptureOptions& options) {
    bool kept = options.keepPartial && output.commitPartial();
    if (kept) log.close();
    std::string note = output.interruptedNote(kept);
    if (!kept) output.discard();
    captureError(note);
    return interruptedStatus();
}

int endFailed(CaptureOutput& output, const std::string& why) {
    output.discard();
    captureError(why);
    return FAILURE_STATUS;
}

// The whole capture, once the options are known to be good.
int capture(CaptureOutput& output, const CaptureOptions& options) {
    auto started = std::chrono::steady_clock::now();
    // Before anything that may wait: opening a FIFO waits for its reader.
    installCaptureSignalHandlers();
    CaptureSurvey survey;
    if (!surveyCapture(options, truePeakCeiling(output.lossySound()), survey))
        return captureStopSignal() != 0 ? interruptedStatus() : FAILURE_STATUS;
    output.markChapters(survey.chapters);
    CaptureLog log;
    std::string why;
    if (!log.open(options.logPath) || !output.open(why)) {
        output.discard();
        if (captureStopSignal() != 0) {
            captureError("interrupted before the capture began");
            return interruptedStatus();
        }
        if (!why.empty()) captureError(why);
        return FAILURE_STATUS;
    }
    SoundLevels levels(options, survey.gainDb);
    CaptureResult result =
        runCapture(captureRunSettings(options, log.file()), levels.wrap(output.sink()));
    bool keep =
        result.end == CaptureEnd::FINISHED || (interruptedRun(result) && options.keepPartial);
    bool finished = output.finish(result, keep, why);
    // A stop signal may also have ended a write that blocked, or come while the output was
    // being finished: an interrupt all the same.
    if (interruptedRun(result)) return endInterrupted(output, log, options);
    if (result.end == CaptureEnd::SHOW_FAILED)
        return endFailed(output, "the show failed: " + result.why);
    if (!finished) return endFailed(output, why);
    if (!output.commit(why)) {
        captureError(why);
        return FAILURE_STATUS;
    }
    if (!log.close()) return FAILURE_STATUS;
    noteCaptureSummary(options, result, output.bytes(), started);
    noteSoundLevels(options, levels);
    noteChapters(options, survey.chapters);
    return 0;
}

}  // namespace

int runGuardedJob(const char* job, const std::function<int()>& run) {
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

int captureJobUsage(CaptureKind kind, const char* about, const std::string& error) {
    std::string_view text = about;
    std::string usage(text.substr(0, text.find('\n') + 1));
    usage += "Run 'quarterframe-capture " + std::string(captureJobName(kind)) +
             " --help' for its options.\n";
    return captureUsage(captureJobName(kind), error, usage.c_str());
}

int runParsedJob(CaptureKind kind, const char* about, int argc, char** argv,
                 const std::function<int(const CaptureOptions&)>& run) {
    CaptureOptions options;
    std::string error;
    switch (parseCaptureOptions(kind, argc, argv, options, error)) {
    case ParseOutcome::HELP: printCaptureHelp(kind, about, stdout); return 0;
    case ParseOutcome::USAGE: return captureJobUsage(kind, about, error);
    case ParseOutcome::RUN: break;
    }
    return runGuardedJob(captureJobName(kind), [&] { return run(options); });
}

int runCaptureJob(CaptureKind kind, const char* about, int argc, char** argv,
                  MakeCaptureOutput makeOutput) {
    return runParsedJob(kind, about, argc, argv, [&](const CaptureOptions& options) {
        if (std::string conflict = outputConflict(kind, options); !conflict.empty())
            return captureJobUsage(kind, about, conflict);
        std::unique_ptr<CaptureOutput> output = makeOutput(options);
        return capture(*output, options);
    });
}

int interruptedStatus() { return SIGNAL_EXIT_BASE + captureStopSignal(); }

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
