// The png job: numbered PNG frames, scaled and compressed on worker threads, no encoder.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "capture/capture_jobs.h"
#include "capture/capture_options.h"
#include "capture/capture_output.h"
#include "capture/capture_run.h"
#include "capture/capture_signals.h"
#include "capture/capture_summary.h"
#include "capture/frame_pipeline.h"
#include "capture/png_writer.h"

namespace qf {

namespace {

std::string frameName(int64_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(frame));
    return name;
}

// The files written so far, so a capture that is not kept takes them away again.
struct WrittenFrames {
    std::mutex mutex;
    std::vector<std::string> paths;
    std::string failure;
    void removeAll() {
        for (const std::string& p : paths) removeOutput(p);
        paths.clear();
    }
};

int capturePng(const CaptureOptions& options) {
    auto started = std::chrono::steady_clock::now();
    std::filesystem::path dir = options.output;
    std::error_code error;
    bool existed = std::filesystem::exists(dir, error);
    std::filesystem::create_directories(dir, error);
    if (error || !std::filesystem::is_directory(dir)) {
        captureError("cannot use '" + options.output + "' as the output directory" +
                     (error ? ": " + error.message() : ""));
        return 1;
    }
    CaptureLog log;
    if (!log.open(options.logPath)) return 1;
    installCaptureSignalHandlers();

    WrittenFrames written;
    int threads = options.threads > 0 ? options.threads : defaultScalerThreads();
    std::atomic<uint64_t> bytes{0};
    FramePipeline pictures(options.width, options.height, PictureFormat::RGB24, threads, false,
                           [&](int64_t frame, const uint8_t* rgb, std::size_t) {
                               std::string path = (dir / frameName(frame)).string(), why;
                               bool ok =
                                   writePngRgb(path, options.width, options.height, rgb, &why);
                               bytes += fileBytes(path);
                               std::lock_guard lock(written.mutex);
                               written.paths.push_back(path);
                               if (!ok && written.failure.empty())
                                   written.failure = "cannot write " + path + ": " + why;
                               return ok;
                           });
    CaptureSink sink;
    sink.frame = [&](int64_t frame, const uint8_t* videoMemory, const uint8_t* dac) {
        return pictures.submit(frame, videoMemory, dac);
    };
    CaptureResult result = runCapture(captureRunSettings(options, log.file()), sink);
    bool ok = pictures.finish();

    bool kept = result.end == CaptureEnd::finished && ok;
    if (result.end == CaptureEnd::interrupted && options.keepPartial) kept = true;
    if (!kept) {
        written.removeAll();
        if (!existed) std::filesystem::remove(dir, error);  // only if now empty
    }
    if (result.end == CaptureEnd::interrupted) {
        captureNote(kept ? "interrupted; the frames so far are kept"
                         : "interrupted; the frames so far are removed");
        return interruptedStatus();
    }
    if (result.end == CaptureEnd::showFailed) {
        captureError("the show failed: " + result.why);
        return 1;
    }
    if (!ok) {
        captureError(written.failure);
        return 1;
    }
    if (!log.close()) return 1;
    if (!options.quiet) {
        double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        captureNote(captureSummary(options, result, bytes, wall));
    }
    return 0;
}

}  // namespace

int runPngJob(int argc, char** argv) {
    return runCaptureJob(CaptureKind::png, argc, argv, capturePng);
}

}  // namespace qf
