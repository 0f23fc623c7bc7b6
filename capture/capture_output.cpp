#include "capture/capture_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

#include "capture/capture_signals.h"
#include "capture/directory_output.h"

namespace qf {

namespace {
constexpr int SIGNAL_EXIT_BASE = 128;

const char* jobName(CaptureKind kind) {
    switch (kind) {
    case CaptureKind::VIDEO: return "video";
    case CaptureKind::AUDIO: return "audio";
    case CaptureKind::PNG: return "png";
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

namespace {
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
    return 1;
}

int runCaptureJob(CaptureKind kind, int argc, char** argv,
                  int (*capture)(const CaptureOptions& options)) {
    CaptureOptions options;
    std::string error;
    switch (parseCaptureOptions(kind, argc, argv, options, error)) {
    case ParseOutcome::HELP: printCaptureHelp(kind, stdout); return 0;
    case ParseOutcome::USAGE: return captureUsage(kind, error);
    case ParseOutcome::RUN: break;
    }
    if (std::string conflict = outputConflict(kind, options); !conflict.empty())
        return captureUsage(kind, conflict);
    return runGuardedJob(jobName(kind), [&] { return capture(options); });
}

int interruptedStatus() { return SIGNAL_EXIT_BASE + captureStopSignal(); }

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

namespace {
// The log is written with fprintf by the capture; this hands its bytes to the output.
ssize_t writeToOutput(void* output, const char* data, std::size_t bytes) {
    return static_cast<OutputFile*>(output)->write(data, bytes) ? static_cast<ssize_t>(bytes) : -1;
}
}  // namespace

CaptureLog::~CaptureLog() {
    if (file_) std::fclose(file_);
    output_.discard();
}

bool CaptureLog::open(const std::string& path) {
    if (path.empty()) return true;
    std::string why;
    if (!output_.open(path, why)) {
        captureError(why + " (the log)");
        return false;
    }
    cookie_io_functions_t io{};
    io.write = writeToOutput;
    file_ = fopencookie(&output_, "w", io);
    if (!file_) {
        captureError("cannot write the log " + shownPath(path) + ": " + std::strerror(errno));
        output_.discard();
    }
    return file_ != nullptr;
}

bool CaptureLog::close() {
    if (!file_) return true;
    bool ok = std::fflush(file_) == 0 && std::ferror(file_) == 0;
    std::fclose(file_);
    file_ = nullptr;
    std::string why;
    if (ok) return output_.commit(why) || (captureError(why + " (the log)"), false);
    captureError("cannot write the log " + shownPath(output_.path()) + ": " +
                 std::strerror(output_.error() != 0 ? output_.error() : EIO));
    output_.discard();
    return false;
}

}  // namespace qf
