// The video job: the show through the scaling pipeline into ffmpeg, picture and sound on two
// pipes, each fed by its own thread. What is its own is the encoder adapter: starting ffmpeg,
// watching it, and the rules by which it is stopped or let finish.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "base/steady_nanos.h"
#include "capture/cli/capture_option_table.h"
#include "capture/cli/capture_output.h"
#include "capture/cli/capture_report.h"
#include "capture/io/capture_signals.h"
#include "capture/io/encoder_process.h"
#include "capture/io/output_file.h"
#include "capture/io/stream_writer.h"
#include "capture/jobs/ffmpeg_command.h"
#include "capture/jobs/job_entries.h"
#include "capture/jobs/video_probe.h"
#include "capture/picture/frame_pipeline.h"
#include "capture/picture/screen_yuv.h"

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
constexpr int64_t STALLED_AFTER_ERROR_NANOS = 2 * NANOS_PER_SECOND;

constexpr const char* FFMPEG_MISSING =
    "ffmpeg was not found on PATH; the video job needs it to encode.\n"
    "  Install it with: sudo apt-get install ffmpeg\n"
    "  (the png and audio jobs work without it)";

// Where ffmpeg writes: standard output as a stream, or the file (temporary, or in place).
std::string encoderTarget(const OutputFile& output) {
    return output.streamDescriptor() >= 0 ? "pipe:1" : "file:" + output.writePath();
}

class EncodedVideo : public CaptureOutput {
public:
    explicit EncodedVideo(const CaptureOptions& options) : options_(options) {}

    bool open(const ChapterMarks& chapters, std::string& why) override;
    CaptureSink sink() override;
    bool finish(const CaptureResult& result, bool wanted, std::string& why) override;
    bool keep(Keep what, std::string& why) override {
        if (what == Keep::WHOLE || (what == Keep::PARTIAL && encoded_)) return output_.commit(why);
        output_.discard();
        return what == Keep::NOTHING;
    }
    std::string interruptedNote(bool kept) const override {
        if (kept) return "interrupted; the partial video is kept";
        if (inPlace_)
            return "interrupted; what ffmpeg wrote to " + shownPath(options_.output) +
                   " stays there";
        return "interrupted; the partial video is removed";
    }
    std::string sweptNote() const override { return leftoversNote(output_.swept()); }
    uint64_t bytes() const override { return fileBytes(options_.output); }

private:
    bool watch();
    void settleEncoder(const CaptureResult& result, bool wanted);
    bool wholeVideo(const CaptureResult& result, std::string& why);
    void startPipes();

    const CaptureOptions& options_;
    ChapterMarks chapters_;
    OutputFile output_;
    bool inPlace_ = false;
    EncoderProcess encoder_;
    // Since when a frame has waited for ffmpeg to take it (0: none waits).
    std::atomic<int64_t> waitingSince_{0};
    std::atomic<bool> encoderDone_{false};
    bool encoded_ = false;
    std::unique_ptr<FramePipeline> pictures_;
    std::unique_ptr<StreamWriter> sound_;
    std::unique_ptr<CaptureWatch> watch_;  // last: it ends before what it looks at
};

bool EncodedVideo::open(const ChapterMarks& chapters, std::string& why) {
    chapters_ = chapters;
    std::string ffmpeg = findOnPath("ffmpeg");
    if (ffmpeg.empty()) {
        why = FFMPEG_MISSING;
        return false;
    }
    if (!playsInBrowsers(options_) && !options_.quiet)
        captureError(options_.lossless
                         ? std::string("note: a lossless .mp4 (RGB H.264 and ALAC) does not play "
                                       "in web browsers; for the web leave out ") +
                               LOSSLESS_OPTION + ", for the exact frames use .mkv"
                         : std::string("note: ") + CRF_OPTION +
                               " 0 is lossless H.264 (High 4:4:4), which web browsers do not "
                               "play; for the web choose " +
                               CRF_OPTION + " 1 or more");
    // ffmpeg writes a temporary file beside the output, renamed over it only when complete:
    // whatever happens before, the old file stays as it was.
    if (!output_.reserve(options_.output, why)) return false;
    inPlace_ = output_.inPlace();
    if (!encoder_.start(ffmpeg, ffmpegArguments(options_, encoderTarget(output_), chapters_), true,
                        output_.streamDescriptor(), why))
        return false;
    startPipes();
    // A stop signal reaches ffmpeg even while every thread here waits on it (an encoder that
    // stopped reading): once it has gone, the pipes fail and the capture ends. So does an
    // ffmpeg that reported an error and then stopped reading without exiting (as it may on a
    // full disk): its error is the capture's.
    watch_ = std::make_unique<CaptureWatch>([this] { return watch(); });
    return true;
}

void EncodedVideo::startPipes() {
    int threads = options_.threads > 0 ? options_.threads : defaultScalerThreads();
    int videoFd = encoder_.takeVideoFd();
    // Room for two whole frames: the writer puts one in while ffmpeg takes the other out.
    std::size_t frameBytes = options_.lossless
                                 ? static_cast<std::size_t>(options_.width) * options_.height * 3
                                 : yuvFrameBytes(options_.width, options_.height);
    growPipe(videoFd, 2 * frameBytes);
    pictures_ = std::make_unique<FramePipeline>(
        options_.width, options_.height,
        options_.lossless ? PictureFormat::RGB24 : PictureFormat::YUV420P, threads, true,
        [this, videoFd](int64_t, const uint8_t* picture, std::size_t bytes) {
            waitingSince_.store(steadyNanos());
            bool ok = writeAll(videoFd, picture, bytes);
            waitingSince_.store(0);
            return ok;
        },
        [videoFd] { ::close(videoFd); });
    sound_ = std::make_unique<StreamWriter>(encoder_.takeAudioFd(), AUDIO_QUEUE_BYTES);
}

// The watchdog: true once it has stopped the encoder, which it does after a stop signal
// (with --keep-partial only when ffmpeg has not finished the file by itself in time) and when
// ffmpeg has reported an error and stopped taking frames.
bool EncodedVideo::watch() {
    if (captureStopSignal() != 0) {
        if (options_.keepPartial) {
            auto deadline = std::chrono::steady_clock::now() + ENCODER_FINISH_GRACE;
            while (!encoderDone_.load() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(ENCODER_STOP_GRACE / 10);
            if (encoderDone_.load()) return true;
        }
        encoder_.stop(ENCODER_STOP_GRACE);
        return true;
    }
    int64_t since = waitingSince_.load();
    if (since != 0 && steadyNanos() - since > STALLED_AFTER_ERROR_NANOS &&
        encoder_.hasErrorOutput()) {
        encoder_.stop(ENCODER_STOP_GRACE);
        return true;
    }
    return false;
}

CaptureSink EncodedVideo::sink() {
    CaptureSink sink;
    sink.frame = [this](int64_t frame, const uint8_t* videoMemory, const uint8_t* dac) {
        return pictures_->submit(frame, videoMemory, dac);
    };
    sink.audio = [this](const int16_t* samples, std::size_t count) {
        return sound_->push(samples, count * sizeof(int16_t));
    };
    return sink;
}

// The shutdown rules, the encoder's fate first: an output nobody keeps is not worth flushing,
// and an encoder that failed is left to exit by itself so that its own error message is
// complete.
void EncodedVideo::settleEncoder(const CaptureResult& result, bool wanted) {
    if (result.end == CaptureEnd::SINK_FAILED) {
        if (!encoder_.awaitExit(ENCODER_EXIT_GRACE)) encoder_.kill();
    } else if (!wanted) {
        encoder_.kill();
    }
}

bool EncodedVideo::finish(const CaptureResult& result, bool wanted, std::string& why) {
    settleEncoder(result, wanted);
    // Both streams end before either is waited for: ffmpeg may need the end of the sound to
    // write the last frames, or the other way round.
    pictures_->endInput();
    sound_->endInput();
    // Both writers are finished whatever the other one says.
    bool picturesFed = pictures_->finish();
    bool soundFed = sound_->finish();
    int status = encoder_.wait();
    encoderDone_.store(true);
    encoded_ = exitedCleanly(status);
    // A file of ours can be looked at before it replaces the old one.
    std::string container = videoContainer(options_.output);
    if (encoded_ && !inPlace_ && !startsAsContainer(output_.writePath(), container)) {
        encoded_ = false;
        why = "ffmpeg ended as if it had succeeded (" + describeExit(status) + ") but wrote no " +
              container + " video (" + std::to_string(fileBytes(output_.writePath())) + " bytes)";
        return false;
    }
    if (picturesFed && soundFed && encoded_ && result.end == CaptureEnd::FINISHED && !inPlace_ &&
        !wholeVideo(result, why)) {
        encoded_ = false;
        return false;
    }
    if (picturesFed && soundFed && encoded_) return true;
    std::string tail = encoder_.errorTail(ERROR_LINES_SHOWN);
    why = "ffmpeg failed (" + describeExit(status) + ")" + (tail.empty() ? "" : ":\n" + tail);
    return false;
}

// Whether the file holds every frame of the stretch; false with why. Without ffprobe the
// file is taken as ffmpeg left it, and the user told (it comes with ffmpeg in every
// distribution we know, so this is rare).
bool EncodedVideo::wholeVideo(const CaptureResult& result, std::string& why) {
    std::string ffprobe = findOnPath("ffprobe");
    if (ffprobe.empty()) {
        if (!options_.quiet)
            captureError("note: ffprobe was not found on PATH; the video is kept unchecked");
        return true;
    }
    ProbedVideo probed;
    std::string failure;
    if (probeVideo(ffprobe, output_.writePath(), probed, failure)) {
        failure = missingFromVideo(probed, result.frames, options_.fps);
        if (failure.empty()) return true;
    }
    why = "ffmpeg ended as if it had succeeded but wrote an incomplete video (" +
          std::to_string(fileBytes(output_.writePath())) + " bytes: " + failure + ")";
    return false;
}

std::string about() {
    return "usage: quarterframe-capture video [OPTIONS] FILE.mkv|FILE.mp4\n"
           "The show as a video file, picture and music in step, encoded by the\n"
           "ffmpeg program found on PATH: H.264 (High, 4:2:0) and AAC, which web\n"
           "browsers and video sites play; .mp4 has its index at the front, so it\n"
           "streams. With " +
           std::string(LOSSLESS_OPTION) +
           ": FFV1 and FLAC (.mkv, the exact frames), or\n"
           "RGB H.264 and ALAC (.mp4), which web browsers do not play.\n";
}

}  // namespace

CaptureJob videoJob() {
    return {"video", CaptureKind::VIDEO,
            "FILE",  "the show as a video file",
            about,   makeCaptureOutput<EncodedVideo>,
            nullptr, nullptr};
}

}  // namespace qf
