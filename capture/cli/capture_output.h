// capture_output.h: the one job driver of the video, audio and png jobs. A job says only what
// its output is (a CaptureOutput); the driver runs its life: the options read (help → 0,
// usage error → 2), the start noted, the stop signals installed, the log and the output
// opened, the show run into the output's sink, then an interrupt, a failed show and a failed
// output told apart, the output committed or discarded, the log closed and the summary noted.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "capture/cli/capture_options.h"
#include "capture/run/capture_run.h"

namespace qf {

class CaptureOutput {
public:
    virtual ~CaptureOutput() = default;
    // Makes the output ready to take the run. False with *why ("" when already reported).
    virtual bool open(std::string& why) = 0;
    // Where the run writes its frames and sound.
    virtual CaptureSink sink() = 0;
    // After the run: the streams ended and whatever writes them finished. keep: the output is
    // wanted (the run finished, or an interrupted one is kept), so it is worth completing.
    // False with *why when the output failed.
    virtual bool finish(const CaptureResult& result, bool keep, std::string& why) = 0;
    // Completes the output under its name. False with *why.
    virtual bool commit(std::string& why) = 0;
    // An interrupted run's output, kept as far as it goes (--keep-partial).
    virtual bool commitPartial() = 0;
    // Takes away what the run made.
    virtual void discard() = 0;
    // What an interrupt leaves, said before the output is kept or discarded: "interrupted;
    // the partial video is kept".
    virtual std::string interruptedNote(bool kept) const = 0;
    // The bytes the summary reports.
    virtual uint64_t bytes() const = 0;
};

using MakeCaptureOutput = std::unique_ptr<CaptureOutput> (*)(const CaptureOptions& options);
// The MakeCaptureOutput of an output kind constructed from the options.
template <typename Output>
std::unique_ptr<CaptureOutput> makeCaptureOutput(const CaptureOptions& options) {
    return std::make_unique<Output>(options);
}

// about: the job's usage line and what it makes, for its help.
int runCaptureJob(CaptureKind kind, const char* about, int argc, char** argv,
                  MakeCaptureOutput makeOutput);
// A job's command line read from the table (help → 0, usage error → 2), then run(options)
// under runGuardedJob.
int runParsedJob(CaptureKind kind, const char* about, int argc, char** argv,
                 const std::function<int(const CaptureOptions&)>& run);
// The usage error of a job and its usage line (the first of about); returns 2.
int captureJobUsage(CaptureKind kind, const char* about, const std::string& error);
// The same guard for every job: a thread that cannot be started or memory that runs out ends
// it with a message and 1, after its outputs are cleaned up.
int runGuardedJob(const char* job, const std::function<int()>& run);
// 128 + the signal that stopped the capture (130 for Ctrl-C, 143 SIGTERM, 129 SIGHUP).
int interruptedStatus();

CaptureRunSettings captureRunSettings(const CaptureOptions& options, FILE* log);

}  // namespace qf
