// frames DIR [--clock K] [--passes FIRST:LAST[:STEP]]: the silent show on a virtual clock,
// frame by frame: the frame buffer, the DAC and the screen picture of the chosen passes, and a
// timeline of every pass.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "base/screen.h"
#include "capture/cli/capture_option_table.h"
#include "capture/cli/capture_output.h"
#include "capture/cli/capture_summary.h"
#include "capture/io/capture_signals.h"
#include "capture/io/directory_output.h"
#include "capture/io/output_file.h"
#include "capture/io/png_writer.h"
#include "capture/jobs/job_entries.h"
#include "capture/run/silent_show.h"
#include "platform/common/dac.h"
#include "platform/offline/offline_platform.h"

namespace qf {

namespace {

constexpr const char* FRAME_STEM = "frame";
constexpr const char* DAC_STEM = "dac";
constexpr const char* SCREEN_STEM = "screen";
constexpr const char* TIMELINE_NAME = "timeline.txt";

std::string framesAbout() {
    char about[1024];
    std::snprintf(about, sizeof about,
                  "usage: quarterframe-capture frames [OPTIONS] DIR\n"
                  "Runs the silent show on a virtual clock and writes into DIR, after each chosen\n"
                  "pass n, frame-NNNNNN.bin (the %d-byte frame buffer), dac-NNNNNN.bin (%d bytes)\n"
                  "and screen-NNNNNN.png (the %dx%d screen through the DAC, its pixels marked 5:6\n"
                  "for a 4:3 display); timeline.txt has one line per pass: n tick musicTime\n"
                  "partIndex partTick.\n",
                  static_cast<int>(FRAME_BUFFER_BYTES), static_cast<int>(DAC_BYTES), SCREEN_WIDTH,
                  SCREEN_HEIGHT);
    return about;
}

// The folder's files, written as the passes come.
class FramesOutput : public CaptureOutput {
public:
    explicit FramesOutput(const CaptureOptions& options) : options_(options) {}

    bool open(const ChapterMarks&, std::string& why) override {
        // The timeline is one output too: complete, or the old one stays.
        return dir_.open(options_.output, why) && timeline_.open(dir_.pathOf(TIMELINE_NAME), why);
    }
    CaptureResult run(const CaptureRunSettings&, SoundLevels&) override;
    bool finish(const CaptureResult& result, bool wanted, std::string& why) override {
        if (result.end == CaptureEnd::SINK_FAILED || result.end == CaptureEnd::EMPTY) {
            why = result.why;
            return false;
        }
        if (!wanted || result.end != CaptureEnd::FINISHED) return true;
        if (!timeline_.commit(why)) return false;
        dir_.wrote(TIMELINE_NAME);
        return true;
    }
    bool keep(Keep what, std::string& why) override {
        if (what == Keep::WHOLE) return dir_.commit(ourNumberedFile, why);
        timeline_.discard();
        why = dir_.removeCreated();
        return what == Keep::NOTHING;
    }
    std::string interruptedNote(bool) const override {
        return "interrupted; the files this run made are removed";
    }
    uint64_t bytes() const override { return bytes_; }

private:
    static bool ourNumberedFile(std::string_view name) {
        return isNumberedName(name, FRAME_STEM, "bin") || isNumberedName(name, DAC_STEM, "bin") ||
               isNumberedName(name, SCREEN_STEM, "png");
    }
    bool writeOne(const std::string& name, const void* data, std::size_t size, std::string& why);
    bool writePass(int32_t n, std::string& why);

    const CaptureOptions& options_;
    DirectoryOutput dir_;
    OutputFile timeline_;
    uint64_t bytes_ = 0;
    int64_t files_ = 0;
};

bool FramesOutput::writeOne(const std::string& name, const void* data, std::size_t size,
                            std::string& why) {
    if (!writeOutputFile(dir_.pathOf(name), data, size, why)) return false;
    dir_.wrote(name);
    bytes_ += fileBytes(dir_.pathOf(name));
    files_++;
    return true;
}

bool FramesOutput::writePass(int32_t n, std::string& why) {
    uint8_t dac[DAC_BYTES];
    copyUploadedDac(dac);
    if (!writeOne(numberedName(FRAME_STEM, n, "bin"), offlineVideoMemory(), FRAME_BUFFER_BYTES,
                  why) ||
        !writeOne(numberedName(DAC_STEM, n, "bin"), dac, DAC_BYTES, why))
        return false;
    // The picture as the frame buffer holds it, one palette index a pixel, with the pixels'
    // 4:3 shape noted: a few kilobytes, written in a fraction of a 640x480 RGB picture's time.
    uint8_t palette[DAC_BYTES];
    for (int i = 0; i < DAC_BYTES; i++) palette[i] = dacTo8Bit(dac[i]);
    std::string png = numberedName(SCREEN_STEM, n, "png");
    if (!writePngPalette(dir_.pathOf(png), SCREEN_WIDTH, SCREEN_HEIGHT, offlineVideoMemory(),
                         palette, MODE_13H_PIXELS, &why))
        return false;
    dir_.wrote(png);
    bytes_ += fileBytes(dir_.pathOf(png));
    files_++;
    return true;
}

CaptureResult FramesOutput::run(const CaptureRunSettings&, SoundLevels&) {
    const PassRange& range = options_.passes;
    CaptureResult result;
    int32_t lastPassDrawn = 0;
    bool selected = false, stopped = false;
    std::string why;
    int status = runSilentShow(options_.clockRate, [&](const PassRecord& p) {
        lastPassDrawn = p.pass;
        selected = selected || range.selects(p.pass);
        char line[96];
        int n = std::snprintf(line, sizeof line, "%d %u %u %d %u\n", p.pass, p.tick, p.musicTime,
                              p.partIndex, p.partTick);
        if (!timeline_.write(line, static_cast<std::size_t>(n)) && why.empty())
            why = "cannot write " + shownPath(dir_.pathOf(TIMELINE_NAME)) + ": " +
                  std::strerror(timeline_.error());
        if (why.empty() && range.selects(p.pass)) writePass(p.pass, why);
        stopped = captureStopSignal() != 0;
        return why.empty() && p.pass < range.last && !stopped;
    });
    result.frames = files_ + 1;  // and the timeline
    if (stopped) {
        result.end = CaptureEnd::INTERRUPTED;
    } else if (!why.empty()) {
        result.end = CaptureEnd::SINK_FAILED;
        result.why = why;
    } else if (status != 0) {
        result.end = CaptureEnd::SHOW_FAILED;
        result.why = "it ended with status " + std::to_string(status);
    } else if (!selected) {
        // Only the show knows where it ends at this clock; nothing was written in its place.
        result.end = CaptureEnd::EMPTY;
        result.why = PASSES_OPTION + (" " + std::to_string(range.first)) + ":" +
                     std::to_string(range.last) + " holds no pass: at " + CLOCK_OPTION + " " +
                     std::to_string(options_.clockRate) + " the show ends after pass " +
                     std::to_string(lastPassDrawn);
    }
    return result;
}

}  // namespace

CaptureJob framesJob() {
    return {"frames",
            CaptureKind::FRAMES,
            "DIR [...]",
            "frames of the silent show on a virtual clock",
            framesAbout,
            makeCaptureOutput<FramesOutput>,
            "the frames are files: name a directory, not '-'",
            "files"};
}

}  // namespace qf
