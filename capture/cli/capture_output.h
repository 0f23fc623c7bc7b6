// capture_output.h: what the video, audio and png jobs share around a capture: messages,
// exit statuses, the log file, and the rules every job's command line shares.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "capture/cli/capture_options.h"
#include "capture/io/output_file.h"
#include "capture/run/capture_run.h"

namespace qf {

// "quarterframe-capture: " + message, on the error stream.
void captureError(const std::string& message);
void captureNote(const std::string& message);
// Each line of messages as a captureError.
void captureErrors(const std::string& messages);
// The usage error and a hint; returns 2.
int captureUsage(CaptureKind kind, const std::string& error);
// A job's whole life: its options read (help → 0, usage error → 2), then the capture itself.
// A thread that cannot be started or memory that runs out ends it with a message and 1, after
// its outputs are cleaned up.
int runCaptureJob(CaptureKind kind, int argc, char** argv,
                  int (*capture)(const CaptureOptions& options));
// The same for the jobs with command lines of their own (content, frames, sheet).
int runGuardedJob(const char* job, const std::function<int()>& run);
// 128 + the signal that stopped the capture (130 for Ctrl-C, 143 SIGTERM, 129 SIGHUP).
int interruptedStatus();

CaptureRunSettings captureRunSettings(const CaptureOptions& options, FILE* log);

// The --log file, when one was asked for: written as every output is, so it replaces an older
// log only when the run it tells of is kept.
class CaptureLog {
public:
    ~CaptureLog();                       // a log not closed is dropped
    bool open(const std::string& path);  // "" for none; false (with a message) on failure
    FILE* file() const { return file_; }
    bool close();  // false (with a message) when the log was not written

private:
    FILE* file_ = nullptr;
    OutputFile output_;
};

}  // namespace qf
