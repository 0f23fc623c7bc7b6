// The video job: the show through the scaling pipeline into ffmpeg, picture and sound on two
// pipes, each fed by its own thread.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "capture/capture_jobs.h"
#include "capture/capture_options.h"
#include "capture/capture_output.h"
#include "capture/capture_run.h"
#include "capture/capture_signals.h"
#include "capture/capture_summary.h"
#include "capture/encoder_process.h"
#include "capture/ffmpeg_command.h"
#include "capture/frame_pipeline.h"
#include "capture/stream_writer.h"

namespace qf {

namespace {

constexpr int ERROR_LINES_SHOWN = 8;
constexpr auto ENCODER_EXIT_GRACE = std::chrono::seconds(5);
// The audio queue holds far more than ffmpeg ever reads ahead of the picture (its encoder
// and muxer buffers), so the show never waits on it while ffmpeg waits for frames.
constexpr std::size_t AUDIO_QUEUE_BYTES = 20 * MIXING_RATE * 2 * sizeof(int16_t);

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
    CaptureLog log;
    if (!log.open(options.logPath)) return 1;
    installCaptureSignalHandlers();
    if (!playsInBrowsers(options) && !options.quiet)
        captureNote(options.lossless
                        ? "note: a lossless .mp4 (RGB H.264 and ALAC) does not play in web "
                          "browsers; for the web leave out --lossless, for the exact frames use "
                          ".mkv"
                        : "note: --crf 0 is lossless H.264 (High 4:4:4), which web browsers do "
                          "not play; for the web choose --crf 1 or more");

    EncoderProcess encoder;
    std::string why;
    if (!encoder.start(ffmpeg, ffmpegArguments(options), true, why)) {
        captureError(why);
        return 1;
    }
    // From here on ffmpeg may have created the output: every way out but success removes it.
    int threads = options.threads > 0 ? options.threads : defaultScalerThreads();
    int videoFd = encoder.takeVideoFd();
    auto pictures = std::make_unique<FramePipeline>(
        options.width, options.height,
        options.lossless ? PictureFormat::RGB24 : PictureFormat::YUV420P, threads, true,
        [videoFd](int64_t, const uint8_t* picture, std::size_t bytes) {
            return writeAll(videoFd, picture, bytes);
        },
        [videoFd] { ::close(videoFd); });
    auto sound = std::make_unique<StreamWriter>(encoder.takeAudioFd(), AUDIO_QUEUE_BYTES);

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
    bool interrupted = result.end == CaptureEnd::interrupted;
    bool keep = result.end == CaptureEnd::finished || (interrupted && options.keepPartial);
    if (result.end == CaptureEnd::sinkFailed) {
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
    bool encoded = exitedCleanly(status);

    if (interrupted) {
        if (!(keep && encoded)) removeOutput(options.output);
        captureNote(keep && encoded ? "interrupted; the partial video is kept"
                                    : "interrupted; the partial video is removed");
        return interruptedStatus();
    }
    if (result.end == CaptureEnd::showFailed) {
        removeOutput(options.output);
        captureError("the show failed: " + result.why);
        return 1;
    }
    if (!fed || !encoded) {
        removeOutput(options.output);
        std::string tail = encoder.errorTail(ERROR_LINES_SHOWN);
        captureError("ffmpeg failed (" + describeExit(status) + ")" +
                     (tail.empty() ? "" : ":\n" + tail));
        return 1;
    }
    if (!log.close()) return 1;
    if (!options.quiet) {
        double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        captureNote(captureSummary(options, result, fileBytes(options.output), wall));
    }
    return 0;
}

}  // namespace

int runVideoJob(int argc, char** argv) {
    return runCaptureJob(CaptureKind::video, argc, argv, captureVideo);
}

}  // namespace qf
