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
#include "capture/capture_jobs.h"
#include "capture/capture_output.h"
#include "capture/capture_signals.h"
#include "capture/directory_output.h"
#include "capture/output_file.h"
#include "capture/png_writer.h"
#include "capture/silent_show.h"
#include "platform/common/screen_image.h"
#include "platform/offline/offline_platform.h"
#include "show/frame_loop.h"

namespace qf {

namespace {

constexpr int PICTURE_WIDTH = 640;  // 4:3, twice the mode's width
constexpr int PICTURE_HEIGHT = 480;
constexpr int MAX_CLOCK_RATE = 1000000;
constexpr int32_t MAX_PASS = 99999999;
constexpr int32_t DEFAULT_LAST_PASS = 70;
constexpr const char* FRAME_STEM = "frame";
constexpr const char* DAC_STEM = "dac";
constexpr const char* SCREEN_STEM = "screen";
constexpr const char* TIMELINE_NAME = "timeline.txt";

void printUsage(FILE* out) {
    std::fprintf(
        out,
        "usage: quarterframe-capture frames DIR [--clock K] [--passes FIRST:LAST[:STEP]]\n"
        "  Runs the silent show on a virtual clock: during pass n every clock() reading\n"
        "  is floor(n*K/1000) (K a whole number, default %d: 70 passes a second).\n"
        "  After passes FIRST, FIRST+STEP, ... up to LAST (default 1:%d:1) writes into DIR\n"
        "  frame-NNNNNN.bin (the 64000-byte frame buffer), dac-NNNNNN.bin (768 bytes) and\n"
        "  screen-NNNNNN.png (the 4:3 screen, %dx%d); timeline.txt has one line per\n"
        "  pass: n tick musicTime partIndex partTick. The show stops after LAST.\n",
        DEFAULT_CLOCK_RATE, DEFAULT_LAST_PASS, PICTURE_WIDTH, PICTURE_HEIGHT);
}

bool parseNumber(std::string_view text, int32_t min, int32_t max, int32_t* out) {
    int32_t value;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return false;
    *out = value;
    return true;
}

struct PassRange {
    int32_t first = 1, last = DEFAULT_LAST_PASS, step = 1;
    bool selects(int32_t n) const { return n >= first && n <= last && (n - first) % step == 0; }
};

bool parsePasses(std::string_view text, PassRange* range) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        std::size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (parts.size() < 2 || parts.size() > 3) return false;
    PassRange r;
    if (!parseNumber(parts[0], 1, MAX_PASS, &r.first) ||
        !parseNumber(parts[1], r.first, MAX_PASS, &r.last) ||
        (parts.size() == 3 && !parseNumber(parts[2], 1, MAX_PASS, &r.step)))
        return false;
    *range = r;
    return true;
}

int usageError(const char* why) {
    std::fprintf(stderr, "quarterframe-capture frames: %s\n", why);
    printUsage(stderr);
    return 2;
}

std::string numbered(const char* stem, int32_t n, const char* ext) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%06d.%s", stem, n, ext);
    return name;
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
    if (!writeOne(dir, numbered(FRAME_STEM, n, "bin"), offlineVideoMemory(), FRAME_BUFFER_BYTES,
                  why) ||
        !writeOne(dir, numbered(DAC_STEM, n, "bin"), dac, DAC_BYTES, why))
        return false;
    std::vector<uint8_t> rgb;
    renderScreenImage(offlineVideoMemory(), dac, PICTURE_WIDTH, PICTURE_HEIGHT, rgb);
    std::string png = numbered(SCREEN_STEM, n, "png");
    if (!writePngRgb(dir.pathOf(png), PICTURE_WIDTH, PICTURE_HEIGHT, rgb.data(), why)) return false;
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
        std::fprintf(stderr, "quarterframe-capture frames: %s\n", why.c_str());
        return 1;
    }
    // The timeline is one output too: complete, or the old one stays.
    OutputFile timeline;
    if (!timeline.open(dir.pathOf(TIMELINE_NAME), why)) {
        std::fprintf(stderr, "quarterframe-capture frames: %s\n", why.c_str());
        dir.removeCreated();
        return 1;
    }
    int32_t lastPassDrawn = 0;
    bool selected = false;
    int status = runSilentShow(clockRate, [&] {
        const PassRecord& p = lastPass;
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
        dir.removeCreated();
        std::fprintf(stderr,
                     "quarterframe-capture frames: interrupted; the files this run made are "
                     "removed\n");
        return interruptedStatus();
    }
    // Only the show knows where it ends at this clock; nothing was written in its place.
    if (why.empty() && status == 0 && !selected) {
        timeline.discard();
        dir.removeCreated();
        std::fprintf(stderr,
                     "quarterframe-capture frames: --passes %d:%d holds no pass: at --clock %d "
                     "the show ends after pass %d\n",
                     range.first, range.last, clockRate, lastPassDrawn);
        return 2;
    }
    if (why.empty() && timeline.commit(why)) dir.wrote(TIMELINE_NAME);
    if (!why.empty() || status != 0) {
        timeline.discard();
        dir.removeCreated();
        if (!why.empty())
            std::fprintf(stderr, "quarterframe-capture frames: %s\n", why.c_str());
        else
            std::fprintf(stderr, "quarterframe-capture frames: the show ended with status %d\n",
                         status);
        return 1;
    }
    if (!dir.commit(ourNumberedFile, why)) {
        std::fprintf(stderr, "quarterframe-capture frames: %s\n", why.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int runFramesJob(int argc, char** argv) {
    std::string dir;
    int32_t clockRate = DEFAULT_CLOCK_RATE;
    PassRange range;
    for (int i = 1; i < argc; i++) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            printUsage(stdout);
            return 0;
        } else if (arg == "--clock") {
            if (++i == argc || !parseNumber(argv[i], 0, MAX_CLOCK_RATE, &clockRate))
                return usageError("--clock wants a whole number K from 0 to 1000000");
        } else if (arg == "--passes") {
            if (++i == argc || !parsePasses(argv[i], &range))
                return usageError(
                    "--passes wants FIRST:LAST or FIRST:LAST:STEP, 1 <= FIRST <= LAST");
        } else if (arg.starts_with("-") && arg != "-") {
            return usageError("unknown option");
        } else if (dir.empty()) {
            dir = argv[i];
        } else {
            return usageError("one directory only");
        }
    }
    if (dir.empty()) return usageError("no directory given");

    if (dir == "-") return usageError("the frames are files: name a directory, not '-'");
    return runGuardedJob("frames", [&] { return captureFrames(dir, clockRate, range); });
}

}  // namespace qf
