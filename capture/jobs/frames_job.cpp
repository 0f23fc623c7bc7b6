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
#include "capture/io/capture_signals.h"
#include "capture/io/output_file.h"
#include "capture/jobs/folder_output.h"
#include "capture/jobs/job_entries.h"
#include "capture/picture/png_picture.h"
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
bool ourNumberedFile(std::string_view name) {
    return isNumberedName(name, FRAME_STEM, "bin") || isNumberedName(name, DAC_STEM, "bin") ||
           isNumberedName(name, SCREEN_STEM, "png");
}

class FramesOutput : public FolderOutput {
public:
    explicit FramesOutput(const CaptureOptions& options) : FolderOutput(options, ourNumberedFile) {}

    bool open(const ChapterMarks& chapters, std::string& why) override {
        // The timeline is one output too: complete, or the old one stays.
        return FolderOutput::open(chapters, why) && timeline_.open(dir_.pathOf(TIMELINE_NAME), why);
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
        if (what != Keep::WHOLE) timeline_.discard();
        return FolderOutput::keep(what, why);
    }

private:
    bool writePass(int32_t n, std::string& why);

    OutputFile timeline_;
};

bool FramesOutput::writePass(int32_t n, std::string& why) {
    uint8_t dac[DAC_BYTES];
    copyUploadedDac(dac);
    if (!write(numberedName(FRAME_STEM, n, "bin"), offlineVideoMemory(), FRAME_BUFFER_BYTES, why) ||
        !write(numberedName(DAC_STEM, n, "bin"), dac, DAC_BYTES, why))
        return false;
    // The picture as the frame buffer holds it, one palette index a pixel, with the pixels'
    // 4:3 shape noted: a few kilobytes, written in a fraction of a 640x480 RGB picture's time.
    uint8_t palette[DAC_BYTES];
    for (int i = 0; i < DAC_BYTES; i++) palette[i] = dacTo8Bit(dac[i]);
    std::vector<uint8_t> png =
        pngPalette(SCREEN_WIDTH, SCREEN_HEIGHT, offlineVideoMemory(), palette, MODE_13H_PIXELS);
    return write(numberedName(SCREEN_STEM, n, "png"), png.data(), png.size(), why);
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
