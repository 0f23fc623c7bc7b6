// The one parser of the jobs' command lines: CLI11 over the option table, then the rules between
// options.
#include "capture/cli/capture_options.h"

#include <sys/stat.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "capture/cli/capture_option_table.h"
#include "capture/cli/capture_presets.h"

#include "capture/run/show_time.h"
#include "music/song_timeline.h"
#include "show/part_schedule.h"

namespace qf {

namespace {

std::string endText() { return showTimeText(tickMilliseconds(showEndTick())); }

// The stretch asked for must lie inside the show and not be empty.
bool checkStretch(CaptureOptions& o, std::string& error) {
    const std::string from = FROM_OPTION + (" " + o.fromText), to = TO_OPTION + (" " + o.toText);
    bool fromGiven = !o.fromText.empty(), toGiven = !o.toText.empty();
    CaptureStretch& s = o.stretch;
    if (o.part != 0) {
        if (fromGiven || toGiven || o.positionGiven) {
            error = PART_OPTION + std::string(" chooses the whole stretch: give no ") +
                    FROM_OPTION + ", " + TO_OPTION + ", " + FROM_POSITION_OPTION + " or " +
                    TO_POSITION_OPTION + " with it";
            return false;
        }
        s.fromPosition = PartSchedule[o.part - 1];
        s.toPosition = PartSchedule[o.part] - 1;
    }
    if (s.fromPosition > s.toPosition) {
        error = FROM_POSITION_OPTION + (" " + std::to_string(s.fromPosition)) + " is after " +
                TO_POSITION_OPTION + " " + std::to_string(s.toPosition);
        return false;
    }
    if (fromGiven && toGiven && s.fromTick >= s.toTick) {
        error = from + (s.fromTick > s.toTick ? " is after " : " is the same as ") + to;
        return false;
    }
    // Only a time needs the song's end.
    int64_t end = fromGiven || toGiven ? showEndTick() : 0;
    if (end > 0 && fromGiven && s.fromTick >= end) {
        // Told in the milliseconds shown, not in ticks: a time a fraction of a tick before the
        // end is not past it, yet the first tick from it is the end.
        int64_t fromMs = parseShowTime(o.fromText).value_or(0), endMs = tickMilliseconds(end);
        error =
            from +
            (fromMs > endMs    ? " is past the show's end ("
             : fromMs == endMs ? " is the show's end ("
                               : " holds no frame: the first tick from it is the show's end (") +
            endText() + ")";
        return false;
    }
    if (end > 0 && toGiven && s.toTick > end) {
        error = to + " is past the show's end (" + endText() + ")";
        return false;
    }
    if (!stretchHoldsFrame(o)) {
        error = "the stretch asked for (" + describeStretch(o) +
                ") holds no frame; the show runs from 0:00.000 to " + endText();
        return false;
    }
    return true;
}

// CLI11 reads "--stereo=1" as a count: a switch given a value is refused before it looks.
std::string switchGivenAValue(CaptureKind kind, int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        std::string_view arg = argv[i];
        if (arg == "--") break;
        std::size_t eq = arg.find('=');
        if (!arg.starts_with("--") || eq == std::string_view::npos) continue;
        for (const CaptureOption& option : captureOptionTable())
            if (!option.value && option.takenBy(kind) && option.longName() == arg.substr(0, eq))
                return std::string(option.longName()) + " takes no value";
    }
    return "";
}

// What a bad value of a ranged option should have been: " (N from 1 to 70)".
std::string valueRange(const CaptureOption& option) {
    if (!option.value || option.low >= option.high) return "";
    return std::string(" (") + option.value + " from " + std::to_string(option.low) + " to " +
           std::to_string(option.high) + ")";
}

// A preset sets its settings anew: one given before it would be lost without a word.
std::string overriddenByPreset(const std::vector<std::string>& given, const std::string& preset) {
    std::string lost;
    for (std::string_view name : presetOptionNames()) {
        if (std::find(given.begin(), given.end(), name) == given.end()) continue;
        lost += (lost.empty() ? "" : ", ") + std::string(name);
    }
    if (lost.empty()) return "";
    return lost + " before " + FOR_OPTION + " " + preset +
           " would be replaced by its settings: give them after it to change them";
}

// The table's options for one job, each read into the options as CLI11 meets it, in the
// command line's order (so what follows --for overrides its preset); the first value an option
// refuses is the error.
void addTableOptions(CLI::App& app, CaptureKind kind, CaptureOptions& options,
                     std::string& badValue, std::vector<std::string>& given) {
    for (const CaptureOption& option : captureOptionTable()) {
        if (!option.takenBy(kind)) continue;
        auto read = [&option, &options, &badValue, &given](const std::string& value) {
            std::string name(option.longName());
            if (name == FOR_OPTION && badValue.empty()) badValue = overriddenByPreset(given, value);
            given.push_back(name);
            if (badValue.empty() && !option.set(option, value, options))
                badValue = option.wants
                               ? name + " wants " + option.wants
                               : "bad value '" + value + "' for " + name + valueRange(option);
        };
        CLI::Option* added = option.value
                                 ? app.add_option_function<std::string>(option.names, read)
                                       ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                                 : app.add_flag_callback(option.names, [read] { read(""); });
        added->trigger_on_parse();
    }
}

// The option a CLI11 error names ("--to: 1 required TEXT missing").
std::string namedOption(const CLI::ParseError& e) {
    std::string_view what = e.what();
    return std::string(what.substr(0, what.find(':')));
}

}  // namespace

const char* captureJobName(CaptureKind kind) {
    switch (kind) {
    case CaptureKind::VIDEO: return "video";
    case CaptureKind::AUDIO: return "audio";
    case CaptureKind::PNG: return "png";
    case CaptureKind::FRAMES: return "frames";
    case CaptureKind::SHEET: return "sheet";
    case CaptureKind::CONTENT: return "content";
    }
    return "";
}

namespace {
// The file name's extension in lower case, "" without one.
std::string fileExtension(const std::string& path) {
    std::size_t dot = path.rfind('.');
    std::size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// The one extension a single-file job's output may have: a WAV named x.mp3 would be taken
// for an MP3 by every program that opens it.
const char* requiredExtension(CaptureKind kind) {
    switch (kind) {
    case CaptureKind::AUDIO: return "wav";
    case CaptureKind::SHEET: return "png";
    default: return nullptr;
    }
}
}  // namespace

namespace {
// Standard output (also as /dev/stdout), a FIFO or a device: what is written there is no file
// of that name.
bool writtenInPlace(const std::string& path) {
    struct stat st;
    return path == "-" || path.rfind("/dev/", 0) == 0 ||
           (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode));
}
}  // namespace

std::string videoContainer(const std::string& path) {
    if (path == "-") return "mkv";  // standard output: the container that streams
    std::string ext = fileExtension(path);
    return ext == "mkv" || ext == "mp4" ? ext : "";
}

ParseOutcome parseCaptureOptions(CaptureKind kind, int argc, char** argv, CaptureOptions& options,
                                 std::string& error) {
    error = switchGivenAValue(kind, argc, argv);
    if (!error.empty()) return ParseOutcome::USAGE;
    CLI::App app;
    app.set_help_flag();
    app.allow_extras();
    bool help = false;
    app.add_flag("-h,--help", help);
    std::vector<std::string> outputs;
    app.add_option("output", outputs);
    std::string badValue;
    std::vector<std::string> given;  // the options' long names, in the command line's order
    addTableOptions(app, kind, options, badValue, given);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        error = namedOption(e) + " needs a value";
        return ParseOutcome::USAGE;
    }
    if (help) return ParseOutcome::HELP;
    for (const std::string& extra : app.remaining()) {
        if (extra == "--") continue;
        error = "unknown option '" + extra + "'";
        return ParseOutcome::USAGE;
    }
    if (!badValue.empty()) {
        error = badValue;
        return ParseOutcome::USAGE;
    }
    if (outputs.size() == 1) options.output = outputs[0];
    if (outputs.size() != 1 || options.output.empty()) {
        error = outputs.size() > 1 ? "one output only" : "no output given";
        return ParseOutcome::USAGE;
    }
    if (!checkStretch(options, error)) return ParseOutcome::USAGE;
    if (options.crfGiven && options.lossless) {
        error = CRF_OPTION + std::string(" sets the quality of lossy video: leave it out with ") +
                LOSSLESS_OPTION;
        return ParseOutcome::USAGE;
    }
    if (const char* ext = requiredExtension(kind);
        ext && !writtenInPlace(options.output) && fileExtension(options.output) != ext) {
        error = std::string("the ") + captureJobName(kind) + " file must end in ." + ext;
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
    const CaptureStretch& s = o.stretch;
    // The whole song holds a frame at any positions; only a time may fall outside them.
    if (s.fromTick == 0 && s.toTick == NO_END_TICK) return true;
    const std::vector<int64_t>& positions = showPositionTicks();
    if (positions.empty()) return true;  // the song's timeline is unknown: the run will tell
    int64_t first = std::max(s.fromTick, positions[static_cast<std::size_t>(s.fromPosition)]);
    int64_t end = std::min(s.toTick, positions[static_cast<std::size_t>(s.toPosition) + 1]);
    return first < end;
}

std::string describeStretch(const CaptureOptions& o) {
    const CaptureStretch& s = o.stretch;
    if (o.part != 0)
        return "part " + std::to_string(o.part) + " (positions " + std::to_string(s.fromPosition) +
               ".." + std::to_string(s.toPosition) + ")";
    std::string from, to;
    if (s.fromTick > 0) from = showTimeText(tickMilliseconds(s.fromTick));
    if (s.fromPosition > 0)
        from +=
            std::string(from.empty() ? "" : ", ") + "position " + std::to_string(s.fromPosition);
    if (s.toTick != NO_END_TICK) to = showTimeText(tickMilliseconds(s.toTick));
    if (s.toPosition < LAST_CAPTURE_POSITION)
        to += std::string(to.empty() ? "" : ", ") + "the end of position " +
              std::to_string(s.toPosition);
    if (from.empty() && to.empty()) return "the whole show";
    return "from " + (from.empty() ? std::string("the start") : from) + " to " +
           (to.empty() ? std::string("the end") : to);
}

}  // namespace qf
