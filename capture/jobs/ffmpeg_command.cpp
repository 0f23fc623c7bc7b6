// ffmpeg's arguments for a video capture, by container and --lossless.
#include "capture/jobs/ffmpeg_command.h"

#include <cstring>
#include <fstream>

#include "base/timing.h"
#include "capture/io/encoder_process.h"
#include "capture/jobs/video_metadata.h"

namespace qf {

namespace {
constexpr const char* AAC_BITRATE_MONO = "128k";
constexpr const char* AAC_BITRATE_STEREO = "192k";
}  // namespace

bool playsInBrowsers(const CaptureOptions& o) {
    // CRF 0 is x264's lossless mode, which needs the High 4:4:4 Predictive profile.
    return !(o.lossless && videoContainer(o.output) == "mp4") && o.crf != 0;
}

std::vector<std::string> ffmpegArguments(const CaptureOptions& o, const std::string& target,
                                         const ChapterMarks& chapters) {
    std::string container = videoContainer(o.output);
    std::string size = std::to_string(o.width) + "x" + std::to_string(o.height);
    std::vector<std::string> a = {
        "ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y",
        // Raw inputs say everything about themselves in these options; without probing, ffmpeg
        // does not sit reading seconds of one pipe while the other fills up.
        // The frames, exactly as many per second as the capture makes.
        "-probesize", "32", "-analyzeduration", "0", "-f", "rawvideo", "-pix_fmt",
        o.lossless ? "rgb24" : "yuv420p", "-video_size", size, "-framerate", std::to_string(o.fps),
        "-i", "pipe:0",
        // The sound, on its own pipe.
        "-probesize", "32", "-analyzeduration", "0", "-f", "s16le", "-ar",
        std::to_string(MIXING_RATE), "-ac", o.stereo ? "2" : "1", "-i",
        "pipe:" + std::to_string(ENCODER_AUDIO_FD)};
    auto add = [&](const std::vector<std::string>& more) {
        a.insert(a.end(), more.begin(), more.end());
    };
    add(chapterInputArguments(o, chapters));
    add({"-map", "0:v:0", "-map", "1:a:0"});
    if (!o.lossless) {
        // The frames are BT.709 video range already, chroma centred in each 2×2 block: tagged
        // as such, so players show the colours unchanged.
        add({"-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709"});
        add({"-color_range", "tv", "-chroma_sample_location", "center"});
        add({"-c:v", "libx264", "-preset", o.preset, "-crf", std::to_string(o.crf)});
        // x264's 8×8 transform, which every preset but ultrafast has anyway: it makes the
        // stream High profile (ultrafast alone writes Constrained Baseline) for 2% more time.
        add({"-x264-params", "8x8dct=1"});
        if (o.crf != 0) add({"-profile:v", "high"});
        add({"-c:a", "aac", "-b:a", o.stereo ? AAC_BITRATE_STEREO : AAC_BITRATE_MONO});
    } else if (container == "mkv") {
        add({"-c:v", "ffv1", "-level", "3", "-pix_fmt", "bgr0", "-c:a", "flac"});
    } else {
        add({"-c:v", "libx264rgb", "-qp", "0", "-pix_fmt", "rgb24", "-preset", o.preset, "-c:a",
             "alac"});
    }
    // Players pick the flagged tracks; without a flag some pick none.
    add({"-disposition:v:0", "default", "-disposition:a:0", "default", "-metadata",
         std::string("title=") + VIDEO_TITLE, "-metadata", std::string("date=") + VIDEO_YEAR});
    add(metadataOutputArguments(o, chapters));
    // The index before the media data: a browser plays the file while it still loads.
    if (container == "mp4") add({"-movflags", "+faststart"});
    a.insert(a.end(), {"-f", container == "mp4" ? "mp4" : "matroska", target});
    return a;
}

bool startsAsContainer(const std::string& path, const std::string& container) {
    static constexpr unsigned char EBML_MAGIC[] = {0x1A, 0x45, 0xDF, 0xA3};
    static constexpr char MP4_FILE_TYPE[] = {'f', 't', 'y', 'p'};
    constexpr std::size_t MP4_BOX_TYPE_AT = 4;  // after the box's 32-bit size
    std::ifstream in(path, std::ios::binary);
    char head[MP4_BOX_TYPE_AT + sizeof MP4_FILE_TYPE] = {};
    if (!in.read(head, sizeof head)) return false;
    if (container == "mp4")
        return std::memcmp(head + MP4_BOX_TYPE_AT, MP4_FILE_TYPE, sizeof MP4_FILE_TYPE) == 0;
    return std::memcmp(head, EBML_MAGIC, sizeof EBML_MAGIC) == 0;
}

}  // namespace qf
