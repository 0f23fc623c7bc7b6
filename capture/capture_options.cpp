#include "capture/capture_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "capture/show_time.h"
#include "capture/show_timeline.h"
#include "show/frame_loop.h"

namespace qf {

namespace {

constexpr int MAX_SIDE = 8192;
constexpr int MAX_PASSES_PER_FRAME = 64;
constexpr int MAX_THREADS = 64;
constexpr const char* X264_PRESETS[] = {"ultrafast", "superfast", "veryfast", "faster",  "fast",
                                        "medium",    "slow",      "slower",   "veryslow"};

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

// Which options each job takes.
bool takes(CaptureKind kind, std::string_view name) {
    bool picture = kind != CaptureKind::AUDIO;
    if (name == "--from" || name == "--to" || name == "--from-position" ||
        name == "--to-position" || name == "--part" || name == "--log" ||
        name == "--keep-partial" || name == "--quiet" || name == "-q")
        return true;
    if (name == "--size" || name == "--fps" || name == "--passes-per-frame" || name == "--threads")
        return picture;
    if (name == "--stereo") return kind != CaptureKind::PNG;
    if (name == "--lossless" || name == "--preset" || name == "--crf")
        return kind == CaptureKind::VIDEO;
    return false;
}

bool isFlag(std::string_view name) {
    return name == "--stereo" || name == "--lossless" || name == "--keep-partial" ||
           name == "--quiet" || name == "-q";
}

// What the command line said about the stretch, as written, for the checks and messages.
struct StretchGiven {
    std::string from, to;  // times
    bool fromPosition = false, toPosition = false, crf = false;
};

bool parseTime(std::string_view text, int64_t& tick) {
    std::optional<int64_t> ms = parseShowTime(text);
    if (!ms) return false;
    tick = tickAtOrAfter(*ms);
    return true;
}

std::string endText() { return showTimeText(tickMilliseconds(showEndTick())); }

// The stretch asked for must lie inside the show and not be empty.
bool checkStretch(CaptureOptions& o, const StretchGiven& given, std::string& error) {
    if (o.part != 0) {
        if (!given.from.empty() || !given.to.empty() || given.fromPosition || given.toPosition) {
            error =
                "--part chooses the whole stretch: give no --from, --to, --from-position "
                "or --to-position with it";
            return false;
        }
        o.fromPosition = PartSchedule[o.part - 1];
        o.toPosition = PartSchedule[o.part] - 1;
    }
    if (o.fromPosition > o.toPosition) {
        error = "--from-position " + std::to_string(o.fromPosition) + " is after --to-position " +
                std::to_string(o.toPosition);
        return false;
    }
    if (!given.from.empty() && !given.to.empty() && o.fromTick >= o.toTick) {
        error = "--from " + given.from + (o.fromTick > o.toTick ? " is after" : " is the same as") +
                " --to " + given.to;
        return false;
    }
    int64_t end = showEndTick();
    if (end > 0 && !given.from.empty() && o.fromTick >= end) {
        error = "--from " + given.from + " is past the show's end (" + endText() + ")";
        return false;
    }
    if (end > 0 && !given.to.empty() && o.toTick > end) {
        error = "--to " + given.to + " is past the show's end (" + endText() + ")";
        return false;
    }
    if (!stretchHoldsFrame(o)) {
        error = "the stretch asked for (" + describeStretch(o) +
                ") holds no frame; the show runs from 0:00.000 to " + endText();
        return false;
    }
    return true;
}

}  // namespace

std::string videoContainer(const std::string& path) {
    if (path == "-") return "mkv";  // standard output: the container that streams
    std::size_t dot = path.rfind('.');
    std::size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "mkv" || ext == "mp4" ? ext : "";
}

ParseOutcome parseCaptureOptions(CaptureKind kind, int argc, char** argv, CaptureOptions& options,
                                 std::string& error) {
    bool optionsEnded = false;
    int outputs = 0;
    StretchGiven given;
    for (int i = 1; i < argc; i++) {
        std::string_view arg = argv[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            if (outputs++ == 0) options.output = std::string(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") return ParseOutcome::HELP;

        std::string_view name = arg, value;
        bool hasValue = false;
        if (std::size_t eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        if (!takes(kind, name)) {
            error = "unknown option '" + std::string(arg) + "'";
            return ParseOutcome::USAGE;
        }
        if (isFlag(name)) {
            if (hasValue) {
                error = std::string(name) + " takes no value";
                return ParseOutcome::USAGE;
            }
            if (name == "--stereo") options.stereo = true;
            if (name == "--lossless") options.lossless = true;
            if (name == "--keep-partial") options.keepPartial = true;
            if (name == "--quiet" || name == "-q") options.quiet = true;
            continue;
        }
        if (!hasValue) {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return ParseOutcome::USAGE;
            }
            value = argv[++i];
        }
        bool ok = true;
        if (name == "--size") {
            ok = parseSize(value, options.width, options.height);
        } else if (name == "--fps") {
            ok = parseInt(value, 1, RETRACE_RATE, options.fps);
        } else if (name == "--from") {
            ok = parseTime(value, options.fromTick);
            given.from = std::string(value);
        } else if (name == "--to") {
            ok = parseTime(value, options.toTick);
            given.to = std::string(value);
        } else if (name == "--from-position") {
            ok = parseInt(value, 0, LAST_CAPTURE_POSITION, options.fromPosition);
            given.fromPosition = true;
        } else if (name == "--to-position") {
            ok = parseInt(value, 0, LAST_CAPTURE_POSITION, options.toPosition);
            given.toPosition = true;
        } else if (name == "--part") {
            ok = parseInt(value, 1, PART_COUNT, options.part);
        } else if (name == "--crf") {
            ok = parseInt(value, 0, MAX_CRF, options.crf);
            given.crf = true;
        } else if (name == "--passes-per-frame") {
            ok = parseInt(value, 1, MAX_PASSES_PER_FRAME, options.passesPerFrame);
        } else if (name == "--threads") {
            ok = parseInt(value, 0, MAX_THREADS, options.threads);
        } else if (name == "--log") {
            ok = !value.empty();
            options.logPath = std::string(value);
        } else if (name == "--preset") {
            ok = std::any_of(std::begin(X264_PRESETS), std::end(X264_PRESETS),
                             [&](const char* p) { return value == p; });
            options.preset = std::string(value);
        }
        if (!ok) {
            error = "bad value '" + std::string(value) + "' for " + std::string(name);
            return ParseOutcome::USAGE;
        }
    }
    if (outputs != 1 || options.output.empty()) {
        error = outputs > 1 ? "one output only" : "no output given";
        return ParseOutcome::USAGE;
    }
    if (!checkStretch(options, given, error)) return ParseOutcome::USAGE;
    if (given.crf && options.lossless) {
        error = "--crf sets the quality of lossy video: leave it out with --lossless";
        return ParseOutcome::USAGE;
    }
    if (kind == CaptureKind::VIDEO) {
        if (videoContainer(options.output).empty()) {
            error = "the video file must end in .mkv or .mp4";
            return ParseOutcome::USAGE;
        }
        // 4:2:0 chroma halves both directions; lossless RGB would not need it, but one rule
        // for every video keeps the sizes the same whatever the codec.
        if (options.width % 2 || options.height % 2) {
            error = "the video size must be even in both directions";
            return ParseOutcome::USAGE;
        }
    }
    return ParseOutcome::RUN;
}

bool stretchHoldsFrame(const CaptureOptions& o) {
    const std::vector<int64_t>& positions = showPositionTicks();
    if (positions.empty()) return true;  // the song's timeline is unknown: the run will tell
    int64_t first = std::max(o.fromTick, positions[static_cast<std::size_t>(o.fromPosition)]);
    int64_t end = std::min(o.toTick, positions[static_cast<std::size_t>(o.toPosition) + 1]);
    return first < end;
}

std::string describeStretch(const CaptureOptions& o) {
    if (o.part != 0)
        return "part " + std::to_string(o.part) + " (positions " + std::to_string(o.fromPosition) +
               ".." + std::to_string(o.toPosition) + ")";
    std::string from, to;
    if (o.fromTick > 0) from = showTimeText(tickMilliseconds(o.fromTick));
    if (o.fromPosition > 0)
        from +=
            std::string(from.empty() ? "" : ", ") + "position " + std::to_string(o.fromPosition);
    if (o.toTick != NO_END_TICK) to = showTimeText(tickMilliseconds(o.toTick));
    if (o.toPosition < LAST_CAPTURE_POSITION)
        to += std::string(to.empty() ? "" : ", ") + "the end of position " +
              std::to_string(o.toPosition);
    if (from.empty() && to.empty()) return "the whole show";
    return "from " + (from.empty() ? std::string("the start") : from) + " to " +
           (to.empty() ? std::string("the end") : to);
}

}  // namespace qf
