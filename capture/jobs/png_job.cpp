// The png job: numbered PNG frames, scaled and compressed on worker threads, no encoder.
#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>

#include "capture/cli/capture_output.h"
#include "capture/io/directory_output.h"
#include "capture/io/output_file.h"
#include "capture/jobs/job_entries.h"
#include "capture/picture/frame_pipeline.h"
#include "capture/picture/png_picture.h"

namespace qf {

namespace {

// write() builds file names from these two and commit() recognises older frames by them, so after
// a change the frames of earlier runs are no longer matched.
constexpr const char* FRAME_STEM = "frame";
constexpr const char* FRAME_EXT = "png";

bool ownName(std::string_view name) { return isNumberedName(name, FRAME_STEM, FRAME_EXT); }

class PngFramesOutput : public CaptureOutput {
public:
    explicit PngFramesOutput(const CaptureOptions& options) : options_(options) {}

    bool open(const ChapterMarks&, std::string& why) override {
        if (!dir_.open(options_.output, why, ownName)) return false;
        int threads = options_.threads > 0 ? options_.threads : defaultScalerThreads();
        pictures_ = std::make_unique<FramePipeline>(
            options_.width, options_.height, PictureFormat::RGB24, threads, false,
            [this](int64_t frame, const uint8_t* rgb, std::size_t) { return write(frame, rgb); });
        return true;
    }
    CaptureSink sink() override {
        CaptureSink sink;
        sink.frame = [this](int64_t frame, const uint8_t* videoMemory, const uint8_t* dac) {
            return pictures_->submit(frame, videoMemory, dac);
        };
        return sink;
    }
    bool finish(const CaptureResult&, bool, std::string& why) override {
        bool ok = pictures_->finish();
        std::lock_guard lock(failureMutex_);
        why = failure_;
        return ok;
    }
    // The frames of a longer run before would look like part of this one; of a partial run
    // every frame written is whole: they are moved into place, and nothing of a run before is
    // removed.
    bool keep(Keep what, std::string& why) override {
        if (what == Keep::NOTHING) {
            why = dir_.removeCreated();
            return true;
        }
        bool whole = what == Keep::WHOLE;
        return dir_.commit([whole](std::string_view name) { return whole && ownName(name); }, why);
    }
    std::string interruptedNote(bool kept) const override {
        return kept ? "interrupted; the frames so far are kept"
                    : "interrupted; the frames this run made are removed";
    }
    std::string sweptNote() const override { return leftoversNote(dir_.swept()); }
    uint64_t bytes() const override { return bytes_; }

private:
    // On a worker thread: memory that runs out here fails the run as it would on the show's.
    bool write(int64_t frame, const uint8_t* rgb) {
        std::string reason;
        bool ok = false;
        try {
            std::vector<uint8_t> png = pngRgb(options_.width, options_.height, rgb);
            ok = dir_.write(numberedName(FRAME_STEM, frame, FRAME_EXT), png.data(), png.size(),
                            reason);
            if (ok) bytes_ += png.size();
        } catch (const std::bad_alloc&) {
            reason = "out of memory for " + std::to_string(options_.width) + "x" +
                     std::to_string(options_.height) + " pictures";
        }
        std::lock_guard lock(failureMutex_);
        if (!ok && failure_.empty()) failure_ = reason;
        return ok;
    }

    // A reference, so the options must outlive this object.
    const CaptureOptions& options_;
    DirectoryOutput dir_;
    std::mutex failureMutex_;
    std::string failure_;
    // Atomic because write() adds to it outside the lock.
    std::atomic<uint64_t> bytes_{0};
    // Declared last, so destroyed first: its callback uses the members above.
    std::unique_ptr<FramePipeline> pictures_;
};

std::string about() {
    return "usage: quarterframe-capture png [OPTIONS] DIR\n"
           "Numbered PNG frames (frame-000000.png, ...) in DIR, created if\n"
           "missing. A DIR holding numbered frames that no capture wrote is\n"
           "refused, and nothing in it is changed.\n";
}

}  // namespace

CaptureJob pngJob() {
    return {"png",
            CaptureKind::PNG,
            "DIR",
            "numbered PNG frames",
            about,
            makeCaptureOutput<PngFramesOutput>,
            "PNG frames cannot go to standard output ('-'); name a directory",
            nullptr};
}

}  // namespace qf
