// capture_options.h: the command lines of the jobs, read by one parser from one table.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "base/phase.h"
#include "base/timing.h"
#include "capture/run/capture_stretch.h"
#include "capture/run/silent_show.h"

namespace qf {

enum class CaptureKind { VIDEO, AUDIO, PNG, FRAMES, SHEET, CONTENT };

// The job's name on the command line: "video".
const char* captureJobName(CaptureKind kind);

// The frames job's passes: FIRST, FIRST+STEP, ... up to LAST.
constexpr int32_t DEFAULT_LAST_PASS = RETRACE_RATE;
struct PassRange {
    int32_t first = 1, last = DEFAULT_LAST_PASS, step = 1;
    bool selects(int32_t n) const { return n >= first && n <= last && (n - first) % step == 0; }
};

// The encoder's defaults, the same on every machine, measured on the whole show at 1440×1080:
// the figures are in the help of --preset, their one home.
constexpr const char* DEFAULT_X264_PRESET = "ultrafast";
constexpr int DEFAULT_CRF = 20;
constexpr int MAX_CRF = 51;

struct CaptureOptions {
    std::string output;  // a path, used as it stands (never shell text)
    int width = 1440, height = 1080;
    int fps = RETRACE_RATE;
    CaptureStretch stretch;
    int part = 0;  // 1..8 when --part chose the stretch
    int passesPerFrame = PHASE_COUNT;
    bool stereo = false;
    bool lossless = false;
    bool keepPartial = false;
    bool quiet = false;  // errors only
    std::string logPath;
    std::string preset = DEFAULT_X264_PRESET;  // x264's speed/size trade-off
    int crf = DEFAULT_CRF;                     // x264's constant quality, 0 (lossless) .. 51
    int threads = 0;  // picture scalers; 0: one per core but one (defaultScalerThreads)
    int32_t clockRate = DEFAULT_CLOCK_RATE;  // the frames job's virtual clock
    PassRange passes;                        // the frames job's passes
    // For publishing: a loudness to bring the sound to (LUFS; none: the sound as it is), the
    // parts as chapters, the credits and the program in the metadata.
    std::optional<double> loudness;
    bool chapters = false;
    bool metadata = false;
    // What the checks between options need of how they were given.
    std::string fromText, toText;  // --from and --to as written ("" when not given)
    bool positionGiven = false;    // --from-position or --to-position
    bool crfGiven = false;
};

enum class ParseOutcome { RUN, HELP, USAGE };

// Reads argv[1..] (argv[0] is the job's name). On a usage error, *error says what is wrong.
ParseOutcome parseCaptureOptions(CaptureKind kind, int argc, char** argv, CaptureOptions& options,
                                 std::string& error);

// The help: about (the job's usage line and what it makes), then its options from the table.
void printCaptureHelp(CaptureKind kind, const char* about, FILE* out);

// "mkv", "mp4" (case-insensitive extension of a video output) or "" when neither; "mkv" for
// "-", standard output.
std::string videoContainer(const std::string& path);

// The stretch holds at least one frame of the show: the first frame at or after both starts
// comes before either end.
bool stretchHoldsFrame(const CaptureOptions& options);

// The stretch in words: "0:10.000 to 0:20.000", "part 3 (positions 10..13)", "the whole show".
std::string describeStretch(const CaptureOptions& options);

}  // namespace qf
