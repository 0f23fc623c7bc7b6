// The png job: numbered PNG frames, scaled and compressed on worker threads, no encoder.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "capture/capture_jobs.h"
#include "capture/capture_options.h"
#include "capture/capture_output.h"
#include "capture/capture_run.h"
#include "capture/capture_signals.h"
#include "capture/capture_summary.h"
#include "capture/directory_output.h"
#include "capture/frame_pipeline.h"
#include "capture/png_writer.h"

namespace qf {

namespace {

constexpr const char* FRAME_STEM = "frame";
constexpr const char* FRAME_EXT = "png";

std::string frameName(int64_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "%s-%06lld.%s", FRAME_STEM, static_cast<long long>(frame),
                  FRAME_EXT);
    return name;
}

int capturePng(const CaptureOptions& options) {
    auto started = std::chrono::steady_clock::now();
    installCaptureSignalHandlers();
    DirectoryOutput dir;
    std::string why;
    if (!dir.open(options.output, why)) {
        captureError(why);
        return 1;
    }
    CaptureLog log;
    if (!log.open(options.logPath)) {
        dir.removeCreated();
        return captureStopSignal() ? interruptedStatus() : 1;
    }

    std::mutex failureMutex;
    std::string failure;
    int threads = options.threads > 0 ? options.threads : defaultScalerThreads();
    std::atomic<uint64_t> bytes{0};
    FramePipeline pictures(options.width, options.height, PictureFormat::RGB24, threads, false,
                           [&](int64_t frame, const uint8_t* rgb, std::size_t) {
                               std::string name = frameName(frame), reason;
                               bool ok = writePngRgb(dir.pathOf(name), options.width,
                                                     options.height, rgb, &reason);
                               if (ok) dir.wrote(name);
                               bytes += fileBytes(dir.pathOf(name));
                               std::lock_guard lock(failureMutex);
                               if (!ok && failure.empty()) failure = reason;
                               return ok;
                           });
    CaptureSink sink;
    sink.frame = [&](int64_t frame, const uint8_t* videoMemory, const uint8_t* dac) {
        return pictures.submit(frame, videoMemory, dac);
    };
    CaptureResult result = runCapture(captureRunSettings(options, log.file()), sink);
    bool ok = pictures.finish();

    bool interrupted = captureStopSignal() != 0 && result.end != CaptureEnd::SHOW_FAILED;
    if (interrupted) {
        // Kept: what was made is moved into place, and nothing of a run before is removed.
        bool kept = false;
        if (options.keepPartial) {
            kept = dir.commit([](std::string_view) { return false; }, why);
            if (!kept) captureError(why);
        }
        if (kept)
            log.close();
        else
            dir.removeCreated();
        captureNote(kept ? "interrupted; the frames so far are kept"
                         : "interrupted; the frames this run made are removed");
        return interruptedStatus();
    }
    if (result.end == CaptureEnd::SHOW_FAILED || !ok) {
        dir.removeCreated();
        captureError(result.end == CaptureEnd::SHOW_FAILED ? "the show failed: " + result.why
                                                           : failure);
        return 1;
    }
    // The frames of a longer run before would look like part of this one.
    if (!dir.commit(
            [](std::string_view name) { return isNumberedName(name, FRAME_STEM, FRAME_EXT); },
            why)) {
        captureError(why);
        return 1;
    }
    if (!log.close()) return 1;
    noteCaptureSummary(options, result, bytes, started);
    return 0;
}

}  // namespace

int runPngJob(int argc, char** argv) {
    return runCaptureJob(CaptureKind::PNG, argc, argv, capturePng);
}

}  // namespace qf
