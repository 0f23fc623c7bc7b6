// The video job: the show through the scaling pipeline into ffmpeg, picture and sound on two
// pipes, each fed by its own thread.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "base/steady_nanos.h"
#include "capture/capture_jobs.h"
#include "capture/capture_options.h"
#include "capture/capture_output.h"
#include "capture/capture_run.h"
#include "capture/capture_signals.h"
#include "capture/capture_summary.h"
#include "capture/encoder_process.h"
#include "capture/ffmpeg_command.h"
#include "capture/frame_pipeline.h"
#include "capture/output_file.h"
#include "capture/stream_writer.h"

namespace qf {

namespace {

constexpr int ERROR_LINES_SHOWN = 8;
constexpr auto ENCODER_EXIT_GRACE = std::chrono::seconds(5);
// After a stop signal: how long ffmpeg may take to end once told to, and, with --keep-partial,
// to finish the file by itself before it is told.
constexpr auto ENCODER_STOP_GRACE = std::chrono::milliseconds(500);
constexpr auto ENCODER_FINISH_GRACE = std::chrono::seconds(10);
// The audio queue holds far more than ffmpeg ever reads ahead of the picture (its encoder
// and muxer buffers), so the show never waits on it while ffmpeg waits for frames.
constexpr std::size_t AUDIO_QUEUE_BYTES = 20 * MIXING_RATE * 2 * sizeof(int16_t);

// An encoder that has reported an error and not taken a frame for this long has given up.
constexpr int64_t STALLED_AFTER_ERROR_NANOS = 2'000'000'000;

// Where ffmpeg writes: standard output as a stream, or the file (temporary, or in place).
std::string encoderTarget(const OutputFile& output) {
    return output.streamDescriptor() >= 0 ? "pipe:1" : "file:" + output.writePath();
}

int captureVideo(const CaptureOptions& options) {
    auto started = std::chrono::steady_clock::now();
    std::string ffmpeg = findOnPath("ffmpeg");
    if (ffmpeg.empty()) {
        captureError(
            "ffmpeg was not found on PATH; the video job needs it to encode.\n"
            "  Install it with: sudo apt-get install ffmpeg\n"
            "  (the png and audio jobs work without it)");
        return 1;
    }
    installCaptureSignalHandlers();
    if (!playsInBrowsers(options) && !options.quiet)
        captureNote(options.lossless
                        ? "note: a lossless .mp4 (RGB H.264 and ALAC) does not play in web "
                          "browsers; for the web leave out --lossless, for the exact frames use "
                          ".mkv"
                        : "note: --crf 0 is lossless H.264 (High 4:4:4), which web browsers do "
                          "not play; for the web choose --crf 1 or more");
    CaptureLog log;
    if (!log.open(options.logPath)) return captureStopSignal() ? interruptedStatus() : 1;
    // ffmpeg writes a temporary file beside the output, renamed over it only when complete:
    // whatever happens before, the old file stays as it was.
    OutputFile output;
    std::string why;
    if (!output.reserve(options.output, why)) {
        captureError(why);
        return 1;
    }

    EncoderProcess encoder;
    if (!encoder.start(ffmpeg, ffmpegArguments(options, encoderTarget(output)), true,
                       output.streamDescriptor(), why)) {
        captureError(why);
        return 1;
    }
    int threads = options.threads > 0 ? options.threads : defaultScalerThreads();
    int videoFd = encoder.takeVideoFd();
    // Since when a frame has waited for ffmpeg to take it (0: none waits).
    std::atomic<int64_t> waitingSince{0};
    auto pictures = std::make_unique<FramePipeline>(
        options.width, options.height,
        options.lossless ? PictureFormat::RGB24 : PictureFormat::YUV420P, threads, true,
        [videoFd, &waitingSince](int64_t, const uint8_t* picture, std::size_t bytes) {
            waitingSince.store(steadyNanos());
            bool ok = writeAll(videoFd, picture, bytes);
            waitingSince.store(0);
            return ok;
        },
        [videoFd] { ::close(videoFd); });
    auto sound = std::make_unique<StreamWriter>(encoder.takeAudioFd(), AUDIO_QUEUE_BYTES);
    // A stop signal reaches ffmpeg even while every thread here waits on it (an encoder that
    // stopped reading): once it has gone, the pipes fail and the capture ends. So does an
    // ffmpeg that reported an error and then stopped reading without exiting (as it may on a
    // full disk): its error is the capture's.
    std::atomic<bool> encoderDone{false};
    CaptureWatch watch([&] {
        if (captureStopSignal() != 0) {
            if (options.keepPartial) {
                auto deadline = std::chrono::steady_clock::now() + ENCODER_FINISH_GRACE;
                while (!encoderDone.load() && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(ENCODER_STOP_GRACE / 10);
                if (encoderDone.load()) return true;
            }
            encoder.stop(ENCODER_STOP_GRACE);
            return true;
        }
        int64_t since = waitingSince.load();
        if (since != 0 && steadyNanos() - since > STALLED_AFTER_ERROR_NANOS &&
            encoder.hasErrorOutput()) {
            encoder.stop(ENCODER_STOP_GRACE);
            return true;
        }
        return false;
    });

    CaptureSink sink;
    sink.frame = [&](int64_t frame, const uint8_t* videoMemory, const uint8_t* dac) {
        return pictures->submit(frame, videoMemory, dac);
    };
    sink.audio = [&](const int16_t* samples, std::size_t count) {
        return sound->push(samples, count * sizeof(int16_t));
    };
    CaptureResult result = runCapture(captureRunSettings(options, log.file()), sink);

    // The encoder's fate first: an output nobody keeps is not worth flushing, and an encoder
    // that failed is left to exit by itself so that its own error message is complete.
    bool interrupted = captureStopSignal() != 0 && result.end != CaptureEnd::SHOW_FAILED;
    bool keep = result.end == CaptureEnd::FINISHED || (interrupted && options.keepPartial);
    if (result.end == CaptureEnd::SINK_FAILED && !interrupted) {
        if (!encoder.awaitExit(ENCODER_EXIT_GRACE)) encoder.kill();
    } else if (!keep) {
        encoder.kill();
    }
    // Both streams end before either is waited for: ffmpeg may need the end of the sound to
    // write the last frames, or the other way round.
    pictures->endInput();
    sound->endInput();
    // Both writers are finished whatever the other one says.
    bool picturesFed = pictures->finish();
    bool soundFed = sound->finish();
    bool fed = picturesFed && soundFed;
    int status = encoder.wait();
    encoderDone.store(true);
    bool encoded = exitedCleanly(status);
    // A signal while ffmpeg was finishing the file is an interrupt too.
    interrupted =
        interrupted || (captureStopSignal() != 0 && result.end != CaptureEnd::SHOW_FAILED);

    if (interrupted) {
        bool inPlace = output.inPlace();
        bool kept = options.keepPartial && encoded && output.commit(why);
        if (kept) log.close();
        output.discard();
        captureNote(kept      ? "interrupted; the partial video is kept"
                    : inPlace ? "interrupted; what ffmpeg wrote to " + shownPath(options.output) +
                                    " stays there"
                              : "interrupted; the partial video is removed");
        return interruptedStatus();
    }
    if (result.end == CaptureEnd::SHOW_FAILED) {
        output.discard();
        captureError("the show failed: " + result.why);
        return 1;
    }
    if (!fed || !encoded) {
        output.discard();
        std::string tail = encoder.errorTail(ERROR_LINES_SHOWN);
        captureError("ffmpeg failed (" + describeExit(status) + ")" +
                     (tail.empty() ? "" : ":\n" + tail));
        return 1;
    }
    // A file of ours can be looked at before it replaces the old one.
    if (!output.inPlace() &&
        !startsAsContainer(output.writePath(), videoContainer(options.output))) {
        uint64_t bytes = fileBytes(output.writePath());
        output.discard();
        captureError("ffmpeg ended as if it had succeeded (" + describeExit(status) +
                     ") but wrote no " + videoContainer(options.output) + " video (" +
                     std::to_string(bytes) + " bytes)");
        return 1;
    }
    if (!output.commit(why)) {
        captureError(why);
        return 1;
    }
    if (!log.close()) return 1;
    noteCaptureSummary(options, result, fileBytes(options.output), started);
    return 0;
}

}  // namespace

int runVideoJob(int argc, char** argv) {
    return runCaptureJob(CaptureKind::VIDEO, argc, argv, captureVideo);
}

}  // namespace qf
