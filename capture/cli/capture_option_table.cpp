// The option table itself: every option of every job, its range, default and help.
#include "capture/cli/capture_option_table.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "capture/cli/capture_presets.h"
#include "capture/picture/frame_pipeline.h"
#include "capture/run/loudness_meter.h"
#include "capture/run/show_time.h"
#include "scenes/parts.h"

namespace qf {

namespace {

constexpr int MAX_SIDE = 8192;
constexpr int MAX_PASSES_PER_FRAME = 64;
constexpr int MAX_THREADS = 64;
constexpr int MAX_CLOCK_RATE = 1000000;
constexpr int32_t MAX_PASS = 99999999;
constexpr int MIN_LOUDNESS_LUFS = -70, MAX_LOUDNESS_LUFS = -5;

bool parseInt(std::string_view text, int low, int high, int& value) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high) return false;
    value = v;
    return true;
}

bool parseSize(std::string_view text, int& width, int& height) {
    std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    return parseInt(text.substr(0, x), 1, MAX_SIDE, width) &&
           parseInt(text.substr(x + 1), 1, MAX_SIDE, height);
}

bool parseTime(std::string_view text, int64_t& tick) {
    std::optional<int64_t> ms = parseShowTime(text);
    if (!ms) return false;
    tick = tickAtOrAfter(*ms);
    return true;
}

// --part: 1..8 as the show counts them, or a part's name.
bool parsePart(const CaptureOption& option, std::string_view text, int& part) {
    for (int p = 0; p < PART_COUNT; p++)
        if (text == PART_NAMES[p]) return part = p + 1, true;
    return parseInt(text, option.low, option.high, part);
}

// FIRST:LAST[:STEP], 1 <= FIRST <= LAST, STEP >= 1.
bool parsePasses(std::string_view text, PassRange& range) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        std::size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (parts.size() < 2 || parts.size() > 3) return false;
    PassRange r;
    if (!parseInt(parts[0], 1, MAX_PASS, r.first) ||
        !parseInt(parts[1], r.first, MAX_PASS, r.last) ||
        (parts.size() == 3 && !parseInt(parts[2], 1, MAX_PASS, r.step)))
        return false;
    range = r;
    return true;
}

// --loudness: a decimal number only (strtod would take spaces, hex and "inf" too; the library
// of the browser build has no from_chars for doubles).
bool parseLoudness(const CaptureOption& option, std::string_view text,
                   std::optional<double>& value) {
    if (text.empty() || text.find_first_not_of("+-.0123456789") != std::string_view::npos)
        return false;
    std::string digits(text);
    char* end = nullptr;
    double v = std::strtod(digits.c_str(), &end);
    if (end != digits.c_str() + digits.size() || !(v >= option.low) || v > option.high)
        return false;
    value = v;
    return true;
}

std::string partNames() {
    std::string names;
    for (const char* name : PART_NAMES) names += std::string(names.empty() ? "" : ", ") + name;
    return names;
}

std::string loudnessHelp() {
    char ceilings[128];
    std::snprintf(ceilings, sizeof ceilings, "%.1f dBTP (%.1f for AAC)", TRUE_PEAK_CEILING_DBTP,
                  TRUE_PEAK_CEILING_DBTP - LOSSY_PEAK_MARGIN_DB);
    return std::string(
               "one fixed gain to this integrated loudness (EBU R128; -14 is common on "
               "video sites), lowered if the true peak would pass ") +
           ceilings +
           "; measured by a first, sound-only run. Without it the sound is as mixed; the "
           "summary gives its levels either way";
}

// The presets, a line each: what it is for, what it sets, what it was measured to give.
std::string presetsHelp() {
    std::string help =
        "settings for where the video goes, options after it overriding them (before it, "
        "refused):";
    for (const CapturePreset& p : capturePresets()) {
        help += std::string("\n") + p.name + ", " + p.purpose + ": " +
                describeCapturePreset(p.name) + ".";
        if (*p.measured) help += std::string(" ") + p.measured;
    }
    return help;
}

using O = CaptureOptions;
using C = CaptureOption;
using G = OptionGroup;

// Which stretch of the show is captured.
std::vector<CaptureOption> stretchOptions() {
    const std::string lastPosition = std::to_string(LAST_CAPTURE_POSITION);
    return {
        {FROM_OPTION, EVERY_CAPTURE_JOB, G::STRETCH, "TIME", 0, 0, "0",
         "start at this show time: seconds (90, 90.5) or [HH:]MM:SS[.mmm] (1:30, 1:30.250)",
         [](const C&, std::string_view v, O& o) {
             o.fromText = std::string(v);
             return parseTime(v, o.stretch.fromTick);
         }},
        {TO_OPTION, EVERY_CAPTURE_JOB, G::STRETCH, "TIME", 0, 0, "the end",
         "end before this show time",
         [](const C&, std::string_view v, O& o) {
             o.toText = std::string(v);
             return parseTime(v, o.stretch.toTick);
         }},
        {FROM_POSITION_OPTION, EVERY_CAPTURE_JOB, G::STRETCH, "P", 0, LAST_CAPTURE_POSITION, "0",
         "start at this order position of the song (0.." + lastPosition + ")",
         [](const C& c, std::string_view v, O& o) {
             o.positionGiven = true;
             return parseInt(v, c.low, c.high, o.stretch.fromPosition);
         }},
        {TO_POSITION_OPTION, EVERY_CAPTURE_JOB, G::STRETCH, "P", 0, LAST_CAPTURE_POSITION,
         lastPosition, "end after this order position",
         [](const C& c, std::string_view v, O& o) {
             o.positionGiven = true;
             return parseInt(v, c.low, c.high, o.stretch.toPosition);
         }},
        {PART_OPTION, EVERY_CAPTURE_JOB, G::STRETCH, "N", 1, PART_COUNT, "",
         "one part of the show, first to last frame: 1.." + std::to_string(PART_COUNT) +
             " or its name (" + partNames() + ")",
         [](const C& c, std::string_view v, O& o) { return parsePart(c, v, o.part); }},
    };
}

// What is made of it.
std::vector<CaptureOption> outputOptions() {
    return {
        {SIZE_OPTION, PICTURE_JOBS, G::OUTPUT, "WxH", 1, MAX_SIDE,
         std::to_string(CaptureOptions{}.width) + "x" + std::to_string(CaptureOptions{}.height),
         "picture size, 4:3 with black bars otherwise ({default}), crisp: each screen pixel a "
         "block, one blended row or column at most between two; 3840x2160 for uploads: sites "
         "give 4K their better encodes (a 2880x2160 picture, every pixel 9 columns wide)",
         [](const C&, std::string_view v, O& o) { return parseSize(v, o.width, o.height); }},
        {FPS_OPTION, PICTURE_JOBS, G::OUTPUT, "N", 1, RETRACE_RATE, std::to_string(RETRACE_RATE),
         "frames per second, 1.." + std::to_string(RETRACE_RATE) +
             " ({default}, the VGA's rate); fewer drop frames, the music keeps its speed. Frame i "
             "is source frame floor(i*70/N): at 60, what a 60 Hz screen shows, the most video "
             "sites play",
         [](const C& c, std::string_view v, O& o) { return parseInt(v, c.low, c.high, o.fps); }},
        {"--passes-per-frame", PICTURE_JOBS, G::OUTPUT, "N", 1, MAX_PASSES_PER_FRAME,
         std::to_string(CaptureOptions{}.passesPerFrame),
         "passes drawn per frame ({default}: a whole picture; 1 shows the trails of a slow "
         "machine)",
         [](const C& c, std::string_view v, O& o) {
             return parseInt(v, c.low, c.high, o.passesPerFrame);
         }},
        {"--threads", PICTURE_JOBS, G::OUTPUT, "N", 0, MAX_THREADS,
         "one per core but one, at most " + std::to_string(MAX_DEFAULT_SCALER_THREADS),
         "picture scalers",
         [](const C& c, std::string_view v, O& o) {
             return parseInt(v, c.low, c.high, o.threads);
         }},
        {STEREO_OPTION, SOUND_JOBS, G::OUTPUT, nullptr, 0, 0, "mono", "stereo sound",
         [](const C&, std::string_view, O& o) { return o.stereo = true; }},
        {LOUDNESS_OPTION, loudnessMeterAvailable() ? SOUND_JOBS : 0u, G::OUTPUT, "LUFS",
         MIN_LOUDNESS_LUFS, MAX_LOUDNESS_LUFS, "", loudnessHelp(),
         [](const C& c, std::string_view v, O& o) { return parseLoudness(c, v, o.loudness); }},
        {CRF_OPTION, VIDEO_JOB, G::OUTPUT, "N", 0, MAX_CRF, std::to_string(DEFAULT_CRF),
         "x264 quality, 0.." + std::to_string(MAX_CRF) + ", lower is better and larger",
         [](const C& c, std::string_view v, O& o) {
             o.crfGiven = true;
             return parseInt(v, c.low, c.high, o.crf);
         }},
        {PRESET_OPTION, VIDEO_JOB, G::OUTPUT, "NAME", 0, 0, DEFAULT_X264_PRESET,
         "x264 preset, " + x264Presets().front() + " .. " + x264Presets().back() +
             " ({default}). The defaults are the same on every machine and keep two cores ahead of "
             "real "
             "time. Measured on the whole show at 1440x1080: 1.37 GB (67 Mbit/s), luma PSNR "
             "38.3 dB and SSIM 0.956 against the exact frames; 1.5x real time on 2 cores, 3.4x "
             "to 4.0x on 15. With 4 cores or more, " +
             std::string(PRESET_OPTION) +
             " superfast gives 0.94 GB at a little "
             "better quality (SSIM 0.970).",
         [](const C&, std::string_view v, O& o) {
             const std::vector<std::string>& presets = x264Presets();
             if (std::find(presets.begin(), presets.end(), v) == presets.end()) return false;
             o.preset = std::string(v);
             return true;
         }},
        {LOSSLESS_OPTION, VIDEO_JOB, G::OUTPUT, nullptr, 0, 0, "", "lossless picture and sound",
         [](const C&, std::string_view, O& o) { return o.lossless = true; }},
        {CHAPTERS_OPTION, VIDEO_JOB, G::OUTPUT, nullptr, 0, 0, "",
         "a chapter per part, at its first frame, named as " + std::string(PART_OPTION) +
             " names it (\"title\"); the "
             "summary lists them as \"0:00 title\" lines for a description",
         [](const C&, std::string_view, O& o) { return o.chapters = true; }},
        {METADATA_OPTION, VIDEO_JOB, G::OUTPUT, nullptr, 0, 0, "",
         "the show's credits as artist, and the program and its version as comment (title and "
         "year always)",
         [](const C&, std::string_view, O& o) { return o.metadata = true; }},
        {FOR_OPTION, VIDEO_JOB, G::OUTPUT, "PRESET", 0, 0, "", presetsHelp(),
         [](const C&, std::string_view v, O& o) { return applyCapturePreset(v, o); }},
        {"--keep-partial", EVERY_CAPTURE_JOB, G::OUTPUT, nullptr, 0, 0, "",
         "when interrupted, keep what was made so far (finished so that it plays); a "
         "second stop signal keeps it too, a third ends at once",
         [](const C&, std::string_view, O& o) { return o.keepPartial = true; }},
        {LOG_OPTION, EVERY_CAPTURE_JOB, G::OUTPUT, "FILE", 0, 0, "",
         "log of the positions and parts against the frames and the sample clock",
         [](const C&, std::string_view v, O& o) {
             o.logPath = std::string(v);
             return !v.empty();
         }},
        {"-q,--quiet", EVERY_JOB, G::OUTPUT, nullptr, 0, 0, "",
         "print errors only (no progress, no summary)",
         [](const C&, std::string_view, O& o) { return o.quiet = true; }},
    };
}

// The frames job's virtual clock and passes.
std::vector<CaptureOption> framesOptions() {
    PassRange passes;
    return {
        {CLOCK_OPTION, FRAMES_JOB, G::FRAMES, "K", 0, MAX_CLOCK_RATE,
         std::to_string(DEFAULT_CLOCK_RATE),
         "during pass n every clock() reading is floor(n*K/1000), K a whole number ({default}: " +
             std::to_string(RETRACE_RATE) + " passes a second)",
         [](const C& c, std::string_view v, O& o) {
             return parseInt(v, c.low, c.high, o.clockRate);
         },
         "a whole number K from 0 to 1000000"},
        {PASSES_OPTION, FRAMES_JOB, G::FRAMES, "FIRST:LAST[:STEP]", 1, MAX_PASS,
         std::to_string(passes.first) + ":" + std::to_string(passes.last) + ":" +
             std::to_string(passes.step),
         "the passes after which the files are written: FIRST, FIRST+STEP, ... up to LAST; the "
         "show stops after LAST",
         [](const C&, std::string_view v, O& o) { return parsePasses(v, o.passes); },
         "FIRST:LAST or FIRST:LAST:STEP, 1 <= FIRST <= LAST"},
    };
}

}  // namespace

std::string_view CaptureOption::longName() const {
    std::string_view all = names;
    std::size_t comma = all.rfind(',');
    return comma == std::string_view::npos ? all : all.substr(comma + 1);
}

const std::vector<CaptureOption>& captureOptionTable() {
    static const std::vector<CaptureOption> table = [] {
        std::vector<CaptureOption> options = stretchOptions();
        for (CaptureOption& option : outputOptions()) options.push_back(std::move(option));
        for (CaptureOption& option : framesOptions()) options.push_back(std::move(option));
        return options;
    }();
    return table;
}

const std::vector<std::string>& x264Presets() {
    static const std::vector<std::string> presets = {"ultrafast", "superfast", "veryfast",
                                                     "faster",    "fast",      "medium",
                                                     "slow",      "slower",    "veryslow"};
    return presets;
}

}  // namespace qf
