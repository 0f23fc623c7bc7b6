#include "capture/ffmpeg_command.h"

#include "base/timing.h"
#include "capture/encoder_process.h"

namespace qf {

namespace {
constexpr const char* LOSSY_QUALITY = "18";  // x264 CRF: hard to tell from the source
constexpr const char* AAC_BITRATE_MONO = "128k";
constexpr const char* AAC_BITRATE_STEREO = "192k";
}  // namespace

std::vector<std::string> ffmpegArguments(const CaptureOptions& o) {
    std::string container = videoContainer(o.output);
    std::string size = std::to_string(o.width) + "x" + std::to_string(o.height);
    std::vector<std::string> a = {
        "ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y",
        // Raw inputs say everything about themselves in these options; without probing, ffmpeg
        // does not sit reading seconds of one pipe while the other fills up.
        // The frames, exactly as many per second as the capture makes.
        "-probesize", "32", "-analyzeduration", "0", "-f", "rawvideo", "-pix_fmt", "rgb24",
        "-video_size", size, "-framerate", std::to_string(o.fps), "-i", "pipe:0",
        // The sound, on its own pipe.
        "-probesize", "32", "-analyzeduration", "0", "-f", "s16le", "-ar",
        std::to_string(MIXING_RATE), "-ac", o.stereo ? "2" : "1", "-i",
        "pipe:" + std::to_string(ENCODER_AUDIO_FD), "-map", "0:v:0", "-map", "1:a:0"};
    auto add = [&](std::initializer_list<const char*> more) {
        a.insert(a.end(), more.begin(), more.end());
    };
    if (!o.lossless) {
        // RGB to BT.709 video range, tagged as such, so players show the colours unchanged.
        add({"-vf", "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p", "-colorspace",
             "bt709", "-color_primaries", "bt709", "-color_trc", "bt709", "-color_range", "tv",
             "-c:v", "libx264", "-crf", LOSSY_QUALITY});
        a.insert(a.end(), {"-preset", o.preset});
        add({"-c:a", "aac", "-b:a", o.stereo ? AAC_BITRATE_STEREO : AAC_BITRATE_MONO});
    } else if (container == "mkv") {
        add({"-c:v", "ffv1", "-level", "3", "-pix_fmt", "bgr0", "-c:a", "flac"});
    } else {
        add({"-c:v", "libx264rgb", "-qp", "0", "-pix_fmt", "rgb24"});
        a.insert(a.end(), {"-preset", o.preset});
        add({"-c:a", "alac"});
    }
    a.push_back("file:" + o.output);
    return a;
}

}  // namespace qf
