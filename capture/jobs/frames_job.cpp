// frames DIR [--clock K] [--passes FIRST:LAST[:STEP]]: the silent show on a virtual clock,
// frame by frame: the frame buffer, the DAC and the screen picture of the chosen passes, and a
// timeline of every pass.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "base/screen.h"
#include "capture/cli/capture_output.h"
#include "capture/cli/capture_report.h"
#include "capture/io/capture_signals.h"
#include "capture/io/directory_output.h"
#include "capture/io/output_file.h"
#include "capture/io/png_writer.h"
#include "capture/jobs/folder_job.h"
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
constexpr int USAGE_STATUS = 2;  // as a bad option: the passes asked for hold none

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

bool writeOne(DirectoryOutput& dir, const std::string& name, const void* data, std::size_t size,
              std::string* why) {
    if (!writeOutputFile(dir.pathOf(name), data, size, *why)) return false;
    dir.wrote(name);
    return true;
}

bool writePass(DirectoryOutput& dir, int32_t n, std::string* why) {
    uint8_t dac[DAC_BYTES];
    copyUploadedDac(dac);
    if (!writeOne(dir, numberedName(FRAME_STEM, n, "bin"), offlineVideoMemory(), FRAME_BUFFER_BYTES,
                  why) ||
        !writeOne(dir, numberedName(DAC_STEM, n, "bin"), dac, DAC_BYTES, why))
        return false;
    // The picture as the frame buffer holds it, one palette index a pixel, with the pixels'
    // 4:3 shape noted: a few kilobytes, written in a fraction of a 640x480 RGB picture's time.
    uint8_t palette[DAC_BYTES];
    for (int i = 0; i < DAC_BYTES; i++) palette[i] = dacTo8Bit(dac[i]);
    std::string png = numberedName(SCREEN_STEM, n, "png");
    if (!writePngPalette(dir.pathOf(png), SCREEN_WIDTH, SCREEN_HEIGHT, offlineVideoMemory(),
                         palette, MODE_13H_PIXELS, why))
        return false;
    dir.wrote(png);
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
    int32_t lastPassDrawn = 0;
    bool selected = false;
    int status = runSilentShow(clockRate, [&](const PassRecord& p) {
        lastPassDrawn = p.pass;
        selected = selected || range.selects(p.pass);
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
        return abandonInterruptedFolder(dir);
    }
    // Only the show knows where it ends at this clock; nothing was written in its place.
    if (why.empty() && status == 0 && !selected) {
        timeline.discard();
        return abandonFolder(dir,
                             "--passes " + std::to_string(range.first) + ":" +
                                 std::to_string(range.last) + " holds no pass: at --clock " +
                                 std::to_string(clockRate) + " the show ends after pass " +
                                 std::to_string(lastPassDrawn),
                             USAGE_STATUS);
    }
    if (why.empty() && timeline.commit(why)) dir.wrote(TIMELINE_NAME);
    if (!why.empty() || status != 0) {
        timeline.discard();
        return abandonFolder(
            dir, !why.empty() ? why : "the show ended with status " + std::to_string(status), 1);
    }
    return commitFolder(dir, ourNumberedFile);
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
