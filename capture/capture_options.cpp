#include "capture/capture_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string_view>

#include "base/platform.h"

namespace qf {

namespace {

constexpr int MAX_SIDE = 8192;
constexpr int MAX_PASSES_PER_FRAME = 64;
constexpr int MAX_THREADS = 64;
// Measured: the whole show at 1440×1080 with veryfast takes 98 s on 15 cores but 415 s on
// two; ultrafast keeps two cores at real time.
constexpr int VERYFAST_MIN_CORES = 6;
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
    bool picture = kind != CaptureKind::audio;
    if (name == "--from" || name == "--to" || name == "--log" || name == "--keep-partial")
        return true;
    if (name == "--size" || name == "--fps" || name == "--passes-per-frame" || name == "--threads")
        return picture;
    if (name == "--stereo") return kind != CaptureKind::png;
    if (name == "--lossless" || name == "--preset") return kind == CaptureKind::video;
    return false;
}

bool isFlag(std::string_view name) {
    return name == "--stereo" || name == "--lossless" || name == "--keep-partial";
}

}  // namespace

std::string videoContainer(const std::string& path) {
    std::size_t dot = path.rfind('.');
    std::size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "mkv" || ext == "mp4" ? ext : "";
}

std::string defaultX264Preset() {
    return platformCoreCount() >= VERYFAST_MIN_CORES ? "veryfast" : "ultrafast";
}

ParseOutcome parseCaptureOptions(CaptureKind kind, int argc, char** argv, CaptureOptions& options,
                                 std::string& error) {
    bool optionsEnded = false;
    int outputs = 0;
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
        if (arg == "--help" || arg == "-h") return ParseOutcome::help;

        std::string_view name = arg, value;
        bool hasValue = false;
        if (std::size_t eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        if (!takes(kind, name)) {
            error = "unknown option '" + std::string(arg) + "'";
            return ParseOutcome::usage;
        }
        if (isFlag(name)) {
            if (hasValue) {
                error = std::string(name) + " takes no value";
                return ParseOutcome::usage;
            }
            if (name == "--stereo") options.stereo = true;
            if (name == "--lossless") options.lossless = true;
            if (name == "--keep-partial") options.keepPartial = true;
            continue;
        }
        if (!hasValue) {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return ParseOutcome::usage;
            }
            value = argv[++i];
        }
        bool ok = true;
        if (name == "--size") {
            ok = parseSize(value, options.width, options.height);
        } else if (name == "--fps") {
            ok = parseInt(value, 1, RETRACE_RATE, options.fps);
        } else if (name == "--from") {
            ok = parseInt(value, 0, LAST_CAPTURE_POSITION, options.from);
        } else if (name == "--to") {
            ok = parseInt(value, 0, LAST_CAPTURE_POSITION, options.to);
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
            return ParseOutcome::usage;
        }
    }
    if (outputs != 1 || options.output.empty()) {
        error = outputs > 1 ? "one output only" : "no output given";
        return ParseOutcome::usage;
    }
    if (options.from > options.to) {
        error = "--from is after --to";
        return ParseOutcome::usage;
    }
    if (kind == CaptureKind::video) {
        if (videoContainer(options.output).empty()) {
            error = "the video file must end in .mkv or .mp4";
            return ParseOutcome::usage;
        }
        // 4:2:0 chroma halves both directions; lossless RGB would not need it, but one rule
        // for every video keeps the sizes the same whatever the codec.
        if (options.width % 2 || options.height % 2) {
            error = "the video size must be even in both directions";
            return ParseOutcome::usage;
        }
    }
    return ParseOutcome::run;
}

void printCaptureHelp(CaptureKind kind, FILE* out) {
    switch (kind) {
    case CaptureKind::video:
        std::fprintf(out,
                     "usage: quarterframe-capture video [OPTIONS] FILE.mkv|FILE.mp4\n"
                     "The show as a video file, picture and music in step, encoded by the\n"
                     "ffmpeg program found on PATH: H.264 and AAC, or with --lossless\n"
                     "FFV1 and FLAC (.mkv) or lossless RGB H.264 and ALAC (.mp4).\n");
        break;
    case CaptureKind::audio:
        std::fprintf(out,
                     "usage: quarterframe-capture audio [OPTIONS] FILE.wav\n"
                     "The music alone as a 16-bit WAV file at 44100 Hz, mono or stereo.\n");
        break;
    case CaptureKind::png:
        std::fprintf(out,
                     "usage: quarterframe-capture png [OPTIONS] DIR\n"
                     "Numbered PNG frames (frame-000000.png, ...) in DIR, created if\n"
                     "missing.\n");
        break;
    }
    std::fprintf(out,
                 "options:\n"
                 "  --from POSITION     start at this order position (0..47, default 0)\n"
                 "  --to POSITION       end after this order position (default 47)\n");
    if (kind != CaptureKind::audio)
        std::fprintf(out,
                     "  --size WxH          picture size, 4:3 with black bars otherwise\n"
                     "                      (default 1440x1080)\n"
                     "  --fps N             frames per second, 1..70 (default 70, the VGA's\n"
                     "                      rate); fewer drop frames, the music keeps its speed\n"
                     "  --passes-per-frame N  passes drawn per frame (default 4: a whole\n"
                     "                      picture; 1 shows the trails of a slow machine)\n"
                     "  --threads N         picture scalers (default: one per core)\n");
    if (kind != CaptureKind::png)
        std::fprintf(out, "  --stereo            stereo sound (default mono)\n");
    if (kind == CaptureKind::video)
        std::fprintf(out,
                     "  --lossless          lossless picture and sound\n"
                     "  --preset NAME       x264 preset (default veryfast; ultrafast on\n"
                     "                      fewer than 6 cores, to keep ahead of real time)\n");
    std::fprintf(out,
                 "  --keep-partial      when interrupted, keep what was made so far (finished\n"
                 "                      so that it plays)\n"
                 "  --log FILE          log of the positions and parts against the frames and\n"
                 "                      the sample clock\n"
                 "exit status: 0 done, 1 failure, 2 usage, 130 interrupted\n");
}

}  // namespace qf
