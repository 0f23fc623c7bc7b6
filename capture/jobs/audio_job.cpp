// The audio job: the music of the show alone, as a WAV file, on the same clock as the video.
#include <memory>
#include <string>

#include "capture/cli/capture_output.h"
#include "capture/io/output_file.h"
#include "capture/io/wav_file.h"
#include "capture/jobs/job_entries.h"

namespace qf {

namespace {

class WavOutput : public CaptureOutput {
public:
    explicit WavOutput(const CaptureOptions& options) : options_(options) {}

    bool open(const ChapterMarks&, std::string& why) override {
        return wav_.open(options_.output, MIXING_RATE, options_.stereo ? 2 : 1, why);
    }
    CaptureSink sink() override {
        CaptureSink sink;
        sink.audio = [this](const int16_t* samples, std::size_t count) {
            return wav_.append(samples, count);
        };
        return sink;
    }
    bool finish(const CaptureResult& result, bool, std::string& why) override {
        if (result.end != CaptureEnd::SINK_FAILED) return true;
        why = "cannot write " + shownPath(options_.output) + ": " + wav_.failure();
        return false;
    }
    bool keep(Keep what, std::string& why) override {
        if (what != Keep::NOTHING) return wav_.commit(why);
        wav_.discard();
        return true;
    }
    std::string interruptedNote(bool kept) const override {
        if (kept) return "interrupted; the partial sound is kept";
        if (wav_.inPlace())
            return "interrupted; the sound written so far stays in " + shownPath(options_.output);
        return "interrupted; the partial sound is removed";
    }
    uint64_t bytes() const override { return fileBytes(options_.output); }

private:
    // Held by reference: the options must outlive this object.
    const CaptureOptions& options_;
    WavFile wav_;
};

std::string about() {
    return "usage: quarterframe-capture audio [OPTIONS] FILE.wav\n"
           "The music alone as a 16-bit WAV file at " +
           std::to_string(MIXING_RATE) + " Hz, mono or stereo.\n";
}

}  // namespace

CaptureJob audioJob() {
    return {"audio", CaptureKind::AUDIO,           "FILE.wav", "the music alone",
            about,   makeCaptureOutput<WavOutput>, nullptr,    nullptr};
}

}  // namespace qf
