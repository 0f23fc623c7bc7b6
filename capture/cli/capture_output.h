// capture_output.h: the one job driver of quarterframe-capture. A job is a row of the job
// table (capture/capture_jobs.cpp): its name, its help and the output it makes (a
// CaptureOutput). The driver runs every job's life in one order: the options read (help → 0,
// usage error → 2), the stop signals installed, a first, sound-only run when the options ask
// for loudness or chapters, the log and the output opened, the run, then an interrupt, a
// failed show and a failed output told apart, the output kept or taken away, the log closed
// and the summary, the sound's levels and the chapters noted. Every message of a job is said
// here; the outputs only hand their reasons back.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "capture/cli/capture_loudness.h"
#include "capture/cli/capture_options.h"
#include "capture/run/capture_chapters.h"
#include "capture/run/capture_run.h"

namespace qf {

enum class Keep { NOTHING, PARTIAL, WHOLE };

class CaptureOutput {
public:
    virtual ~CaptureOutput() = default;
    // Makes the output ready to take the run; chapters: where the stretch's parts begin, when
    // the options ask (only an output that carries chapters keeps them). False with why.
    virtual bool open(const ChapterMarks& chapters, std::string& why) = 0;
    // What opening it took away that earlier runs into it had left, in one line ("" for
    // nothing): see leftoversNote.
    virtual std::string sweptNote() const { return ""; }
    // The run into this output: by default the show on the capture's clock into sink(), its
    // sound through the levels; the jobs that look at single passes run the show their own way.
    virtual CaptureResult run(const CaptureRunSettings& settings, SoundLevels& levels) {
        return runCapture(settings, levels.wrap(sink()));
    }
    virtual CaptureSink sink() { return {}; }
    // After the run: the streams ended and whatever writes them finished. wanted: the output
    // is to be kept, whole or partial, so it is worth completing. False with why when the
    // output failed.
    virtual bool finish(const CaptureResult& result, bool wanted, std::string& why) = 0;
    // Kept whole, kept as far as it goes (an interrupted run with --keep-partial), or taken
    // away. False with why when it could not be kept; otherwise why names what stayed behind
    // that should not have, a line each ("" when nothing did).
    virtual bool keep(Keep what, std::string& why) = 0;
    // What an interrupt leaves, said before the output is kept or taken away: "interrupted;
    // the partial video is kept".
    virtual std::string interruptedNote(bool kept) const = 0;
    // The bytes the summary reports.
    virtual uint64_t bytes() const = 0;
};

struct CaptureJob {
    const char* name;  // on the command line: "video"
    CaptureKind kind;
    const char* synopsis;    // what follows the name in the program's usage: "FILE.png"
    const char* purpose;     // what it makes, in the program's usage
    std::string (*about)();  // the job's usage line and what it makes, for its help
    std::unique_ptr<CaptureOutput> (*make)(const CaptureOptions& options);
    const char* notStandardOutput;  // why '-' is refused; nullptr for a format that streams
    const char* items;  // what the summary of a job without a stretch counts; nullptr: the stretch
};

// The MakeCaptureOutput of an output kind constructed from the options.
template <typename Output>
std::unique_ptr<CaptureOutput> makeCaptureOutput(const CaptureOptions& options) {
    return std::make_unique<Output>(options);
}

// The job's command line (argv[0] its name) read and the job run; the exit status.
int runCaptureJob(const CaptureJob& job, int argc, char** argv);

CaptureRunSettings captureRunSettings(const CaptureOptions& options, FILE* log);

}  // namespace qf
