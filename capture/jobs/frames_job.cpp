// frames DIR [--clock K] [--passes FIRST:LAST[:STEP]]: the silent show on a virtual clock,
// frame by frame: the frame buffer, the DAC and the screen picture of the chosen passes, and a
// timeline of every pass.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/screen.h"
#include "capture/cli/capture_output.h"
#include "capture/cli/capture_report.h"
#include "capture/io/capture_signals.h"
#include "capture/io/directory_output.h"
#include "capture/io/output_file.h"
#include "capture/io/png_writer.h"
#include "capture/jobs/job_entries.h"
#include "capture/run/silent_show.h"
#include "platform/common/screen_image.h"
#include "platform/offline/offline_platform.h"
#include "show/frame_loop.h"

namespace qf {

namespace {

constexpr int PICTURE_WIDTH = 2 * DISPLAY_WIDTH;  // the 4:3 display, twice over
constexpr int PICTURE_HEIGHT = 2 * DISPLAY_HEIGHT;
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
                  "and screen-NNNNNN.png (the 4:3 screen, %dx%d); timeline.txt has one line per\n"
                  "pass: n tick musicTime partIndex partTick.\n",
                  static_cast<int>(FRAME_BUFFER_BYTES), static_cast<int>(DAC_BYTES), PICTURE_WIDTH,
                  PICTURE_HEIGHT);
    return about;
}

bool writeOne(DirectoryOutput& dir, const std::string& name, const void* data, std::size_t size,
              std::string* why) {
    bool created = false;
    if (!writeOutputFile(dir.pathOf(name), data, size, *why, &created)) return false;
    dir.wrote(name, created);
    return true;
}

bool writePass(DirectoryOutput& dir, int32_t n, std::string* why) {
    uint8_t dac[DAC_BYTES];
    copyUploadedDac(dac);
    if (!writeOne(dir, numberedName(FRAME_STEM, n, "bin"), offlineVideoMemory(), FRAME_BUFFER_BYTES,
                  why) ||
        !writeOne(dir, numberedName(DAC_STEM, n, "bin"), dac, DAC_BYTES, why))
        return false;
    std::vector<uint8_t> rgb;
    renderScreenImage(offlineVideoMemory(), dac, PICTURE_WIDTH, PICTURE_HEIGHT, rgb);
    std::string png = numberedName(SCREEN_STEM, n, "png");
    bool created = false;
    if (!writePngRgb(dir.pathOf(png), PICTURE_WIDTH, PICTURE_HEIGHT, rgb.data(), why, &created))
        return false;
    dir.wrote(png, created);
    return true;
}

bool ourNumberedFile(std::string_view name) {
    return isNumberedName(name, FRAME_STEM, "bin") || isNumberedName(name, DAC_STEM, "bin") ||
           isNumberedName(name, SCREEN_STEM, "png");
}

int captureFrames(const std::string& path, int32_t clockRate, const PassRange& range) {
    installCaptureSignalHandlers();
    DirectoryOutput dir;
    std::string why;
    if (!dir.open(path, why)) {
        captureError(why);
        return 1;
    }
    // The timeline is one output too: complete, or the old one stays.
    OutputFile timeline;
    if (!timeline.open(dir.pathOf(TIMELINE_NAME), why)) {
        captureError(why);
        captureErrors(dir.removeCreated());
        return 1;
    }
    int status = runSilentShow(clockRate, [&] {
        const PassRecord& p = lastPass;
        char line[96];
        int n = std::snprintf(line, sizeof line, "%d %u %u %d %u\n", p.pass, p.tick, p.musicTime,
                              p.partIndex, p.partTick);
        if (!timeline.write(line, static_cast<std::size_t>(n)) && why.empty())
            why = "cannot write " + shownPath(dir.pathOf(TIMELINE_NAME)) + ": " +
                  std::strerror(timeline.error());
        if (why.empty() && range.selects(p.pass)) writePass(dir, p.pass, &why);
        return why.empty() && p.pass < range.last && captureStopSignal() == 0;
    });
    if (captureStopSignal() != 0) {
        timeline.discard();
        captureErrors(dir.removeCreated());
        captureError("interrupted; the files this run made are removed");
        return interruptedStatus();
    }
    bool created = false;
    if (why.empty() && timeline.commit(why)) {
        created = timeline.created();
        dir.wrote(TIMELINE_NAME, created);
    }
    if (!why.empty() || status != 0) {
        timeline.discard();
        captureErrors(dir.removeCreated());
        captureError(!why.empty() ? why : "the show ended with status " + std::to_string(status));
        return 1;
    }
    captureErrors(dir.removeStale(ourNumberedFile));
    return 0;
}

}  // namespace

int runFramesJob(int argc, char** argv) {
    static const std::string about = framesAbout();
    return runParsedJob(
        CaptureKind::FRAMES, about.c_str(), argc, argv, [](const CaptureOptions& o) {
            if (o.output == "-")
                return captureJobUsage(CaptureKind::FRAMES, about.c_str(),
                                       "the frames are files: name a directory, not '-'");
            return captureFrames(o.output, o.clockRate, o.passes);
        });
}

}  // namespace qf
