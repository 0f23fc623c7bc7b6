// capture_output.h: what the video, audio and png jobs share around a capture: messages,
// exit statuses, the log file and removing an output that must not stay.
#pragma once

#include <cstdio>
#include <string>

#include "capture/capture_options.h"
#include "capture/capture_run.h"

namespace qf {

// "quarterframe-capture: " + message, on the error stream.
void captureError(const std::string& message);
void captureNote(const std::string& message);
// The usage error and a hint; returns 2.
int captureUsage(CaptureKind kind, const std::string& error);
// A job's whole life: its options read (help → 0, usage error → 2), then the capture itself.
int runCaptureJob(CaptureKind kind, int argc, char** argv,
                  int (*capture)(const CaptureOptions& options));
// 128 + the signal that stopped the capture (130 for Ctrl-C).
int interruptedStatus();

// Removes a partial or failed output file; no complaint when it is not there.
void removeOutput(const std::string& path);

CaptureRunSettings captureRunSettings(const CaptureOptions& options, FILE* log);

// The --log file, when one was asked for.
class CaptureLog {
public:
    ~CaptureLog();
    bool open(const std::string& path);  // "" for none; false (with a message) on failure
    FILE* file() const { return file_; }
    bool close();  // false (with a message) when the log was not written

private:
    FILE* file_ = nullptr;
    std::string path_;
};

}  // namespace qf
