// video_probe.h: what a finished video holds, as ffprobe reads it packet by packet. An encoder
// that exits 0 may still have written only the start of a file (a full disk it did not notice,
// a wrapper that cut it short): only a video whose frames are all there replaces an older one.
#pragma once

#include <cstdint>
#include <string>

namespace qf {

struct ProbedVideo {
    int64_t frames = -1;  // video packets read from the file
    double seconds = -1;  // the file's duration, as its container states it
};

// ffprobe (a path) run on the video at path. False with why when it cannot be run or cannot
// read the file as a video.
bool probeVideo(const std::string& ffprobe, const std::string& path, ProbedVideo& probed,
                std::string& why);

// "" when probed is a whole video of frames frames at fps; otherwise what is missing.
std::string missingFromVideo(const ProbedVideo& probed, int64_t frames, int fps);

}  // namespace qf
