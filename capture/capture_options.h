// capture_options.h: the command line of the video, audio and png jobs.
#pragma once

#include <cstdio>
#include <string>

#include "base/timing.h"

namespace qf {

enum class CaptureKind { video, audio, png };

constexpr int LAST_CAPTURE_POSITION = SHOW_END_POSITION - 1;

// x264's preset unless --preset says otherwise: "veryfast", or "ultrafast" on a machine with
// fewer cores, where veryfast at 1440×1080 and 70 fps falls behind real time.
std::string defaultX264Preset();

struct CaptureOptions {
    std::string output;  // a path, used as it stands (never shell text)
    int width = 1440, height = 1080;
    int fps = RETRACE_RATE;
    int from = 0, to = LAST_CAPTURE_POSITION;
    int passesPerFrame = 4;
    bool stereo = false;
    bool lossless = false;
    bool keepPartial = false;
    std::string logPath;
    std::string preset = defaultX264Preset();  // x264's speed/size trade-off
    int threads = 0;                           // picture scalers; 0: one per available core
};

enum class ParseOutcome { run, help, usage };

// Reads argv[1..] (argv[0] is the job's name). On a usage error, *error says what is wrong.
ParseOutcome parseCaptureOptions(CaptureKind kind, int argc, char** argv, CaptureOptions& options,
                                 std::string& error);

void printCaptureHelp(CaptureKind kind, FILE* out);

// "mkv", "mp4" (case-insensitive extension of a video output) or "" when neither.
std::string videoContainer(const std::string& path);

}  // namespace qf
