#include "capture/capture_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "capture/capture_signals.h"

namespace qf {

namespace {
constexpr int SIGNAL_EXIT_BASE = 128;

const char* jobName(CaptureKind kind) {
    switch (kind) {
    case CaptureKind::video: return "video";
    case CaptureKind::audio: return "audio";
    case CaptureKind::png: return "png";
    }
    return "";
}
}  // namespace

void captureError(const std::string& message) {
    std::fprintf(stderr, "quarterframe-capture: %s\n", message.c_str());
}

void captureNote(const std::string& message) { captureError(message); }

int captureUsage(CaptureKind kind, const std::string& error) {
    std::fprintf(stderr,
                 "quarterframe-capture %s: %s\n"
                 "Run 'quarterframe-capture %s --help' for its options.\n",
                 jobName(kind), error.c_str(), jobName(kind));
    return 2;
}

int runCaptureJob(CaptureKind kind, int argc, char** argv,
                  int (*capture)(const CaptureOptions& options)) {
    CaptureOptions options;
    std::string error;
    switch (parseCaptureOptions(kind, argc, argv, options, error)) {
    case ParseOutcome::help: printCaptureHelp(kind, stdout); return 0;
    case ParseOutcome::usage: return captureUsage(kind, error);
    case ParseOutcome::run: break;
    }
    return capture(options);
}

int interruptedStatus() { return SIGNAL_EXIT_BASE + captureStopSignal(); }

void removeOutput(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        captureError("cannot remove " + path + ": " + std::strerror(errno));
}

CaptureRunSettings captureRunSettings(const CaptureOptions& options, FILE* log) {
    CaptureRunSettings s;
    s.passesPerFrame = options.passesPerFrame;
    s.fps = options.fps;
    s.fromPosition = options.fromPosition;
    s.toPosition = options.toPosition;
    s.fromTick = options.fromTick;
    s.toTick = options.toTick;
    s.stereo = options.stereo;
    s.progress = !options.quiet;
    s.log = log;
    return s;
}

CaptureLog::~CaptureLog() {
    if (file_) std::fclose(file_);
}

bool CaptureLog::open(const std::string& path) {
    path_ = path;
    if (path.empty()) return true;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) captureError("cannot write the log " + path + ": " + std::strerror(errno));
    return file_ != nullptr;
}

bool CaptureLog::close() {
    if (!file_) return true;
    bool ok = std::ferror(file_) == 0;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!ok) captureError("cannot write the log " + path_);
    return ok;
}

}  // namespace qf
