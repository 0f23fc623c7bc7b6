// Publishing a video: --for presets and what options after them change, --loudness, and the
// chapters and credits on ffmpeg's command line. The default video stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "capture/cli/capture_options.h"
#include "capture/cli/capture_presets.h"
#include "capture/jobs/ffmpeg_command.h"
#include "capture/jobs/video_metadata.h"
#include "capture/run/loudness_meter.h"
#include "parse_capture_options.h"

namespace qf {

namespace {

// What a data: URL carries.
std::string dataUrlText(const std::string& url) {
    // The base64 alphabet: a character's index here is its six-bit value. The decoder is written
    // out separately, so a mistake in base64() can't cancel itself out.
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    uint32_t bits = 0;
    int count = 0;
    for (char c : url.substr(url.find(',') + 1)) {
        // Padding marks the end; the bits left over then are filler, not a byte.
        if (c == '=') break;
        // Six bits come in per character, and a byte goes out once eight are waiting. For "TWE=",
        // T and W (19, 22) make 1238 with 12 bits; shifted right by 4 that is 77, 'M', with 4 bits
        // left. E (4) brings it to 10 bits, giving 97, 'a'. Older bits stay in the upper part of
        // bits, which is why the byte is masked with 0xFF.
        bits = bits << 6 | static_cast<uint32_t>(digits.find(c));
        if ((count += 6) >= 8) text += static_cast<char>(bits >> (count -= 8) & 0xFF);
    }
    return text;
}

// Parses a video line that is expected to run. EXPECT is used because ASSERT can't return from a
// function with a result; after a failure the options come back as far as they were set.
CaptureOptions parsed(std::vector<std::string> args) {
    CaptureOptions o;
    std::string error;
    EXPECT_EQ(parse(CaptureKind::VIDEO, args, o, error), ParseOutcome::RUN) << error;
    return o;
}

TEST(CapturePresets, EachSetsItsWholeSettingAndLaterOptionsOverride) {
    const CaptureOptions defaults;
    CaptureOptions upload = parsed({"--for", "upload", "a.mp4"});
    EXPECT_EQ(upload.width, 3840);
    EXPECT_EQ(upload.height, 2160);
    EXPECT_EQ(upload.fps, 60);
    EXPECT_TRUE(upload.stereo && upload.chapters && upload.metadata && !upload.lossless);
    EXPECT_EQ(upload.preset, UPLOAD_X264_PRESET);
    EXPECT_EQ(upload.crf, UPLOAD_CRF);
    EXPECT_EQ(upload.loudness,
              loudnessMeterAvailable() ? std::optional<double>(-14.0) : std::optional<double>());

    CaptureOptions overridden = parsed({"--for=upload", "--size", "1920x1080", "--crf", "16",
                                        "--loudness", "-16.5", "--part", "2", "a.mkv"});
    EXPECT_EQ(overridden.width, 1920);
    EXPECT_EQ(overridden.crf, 16);
    EXPECT_EQ(overridden.fps, 60);
    if (loudnessMeterAvailable()) {
        EXPECT_EQ(overridden.loudness, -16.5);
    }
    EXPECT_EQ(overridden.stretch.fromPosition, 4) << "the stretch is no preset's";

    // The last preset wins whole (options before --for are refused: see UsageErrors).
    CaptureOptions web = parsed({"--for", "upload", "--for", "web", "a.mp4"});
    EXPECT_EQ(web.width, defaults.width);
    EXPECT_EQ(web.fps, defaults.fps);
    EXPECT_EQ(web.preset, defaults.preset);
    EXPECT_EQ(web.crf, defaults.crf);
    EXPECT_FALSE(web.stereo || web.chapters || web.metadata || web.loudness);
    CaptureOptions archive = parsed({"--for", "archive", "a.mkv"});
    EXPECT_TRUE(archive.lossless);
    EXPECT_EQ(archive.width, defaults.width);

    // The help says what each sets.
    EXPECT_EQ(describeCapturePreset("web"), "1440x1080, 70 fps, mono, x264 ultrafast CRF 20");
    EXPECT_EQ(describeCapturePreset("archive"), "1440x1080, 70 fps, mono, lossless");
    EXPECT_EQ(describeCapturePreset("upload").rfind("3840x2160, 60 fps, stereo, x264 ", 0), 0u);
}

TEST(CapturePresets, UsageErrors) {
    struct Case {
        CaptureKind kind;
        std::vector<std::string> args;
        const char* why;
    } cases[] = {
        {CaptureKind::VIDEO, {"--for", "youtube", "a.mkv"}, "bad value 'youtube' for --for"},
        {CaptureKind::VIDEO, {"--for", "archive", "--crf", "20", "a.mkv"}, "leave it out"},
        {CaptureKind::VIDEO, {"--loudness", "loud", "a.mkv"}, "bad value"},
        {CaptureKind::VIDEO, {"--loudness", "-14dB", "a.mkv"}, "bad value"},
        {CaptureKind::VIDEO, {"--loudness", "-90", "a.mkv"}, "bad value"},
        {CaptureKind::VIDEO, {"--loudness", "0", "a.mkv"}, "bad value"},
        {CaptureKind::VIDEO, {"--loudness", "nan", "a.mkv"}, "bad value"},
        {CaptureKind::VIDEO, {"--chapters=1", "a.mkv"}, "takes no value"},
        // What a preset sets, given before it, would be lost without a word.
        {CaptureKind::VIDEO,
         {"--size", "1920x1080", "--part", "2", "--for", "upload", "a.mp4"},
         "--size before --for upload would be replaced"},
        {CaptureKind::VIDEO,
         {"--for", "web", "--crf", "16", "--for", "upload", "a.mp4"},
         "--crf before --for upload"},
        {CaptureKind::AUDIO, {"--for", "upload", "a.wav"}, "unknown option"},
        {CaptureKind::AUDIO, {"--chapters", "a.wav"}, "unknown option"},
        {CaptureKind::PNG, {"--metadata", "dir"}, "unknown option"},
        {CaptureKind::PNG, {"--loudness", "-14", "dir"}, "unknown option"},
    };
    for (const Case& c : cases) {
        CaptureOptions options;
        std::string error;
        EXPECT_EQ(parse(c.kind, c.args, options, error), ParseOutcome::USAGE) << c.why;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    if (loudnessMeterAvailable()) {
        CaptureOptions wav;
        std::string error;
        EXPECT_EQ(parse(CaptureKind::AUDIO, {"--loudness", "-23", "a.wav"}, wav, error),
                  ParseOutcome::RUN);
        EXPECT_EQ(wav.loudness, -23.0);
    }
}

// The arguments a default capture has always had: publishing adds to them only when asked.
TEST(CapturePresets, TheDefaultVideoIsUnchanged) {
    CaptureOptions o;
    o.output = "show.mp4";
    // ffmpeg applies an option to the next file named, so the order matters: each input's format
    // stands before its -i, and the encoding settings before the output name. Video arrives on
    // pipe:0 and sound on pipe:3, and -map counts them as inputs 0 and 1. At 44100 samples and 70
    // frames a second, a frame carries 630 samples.
    std::vector<std::string> expected = {"ffmpeg",
                                         "-hide_banner",
                                         "-nostdin",
                                         "-loglevel",
                                         "error",
                                         "-y",
                                         "-probesize",
                                         "32",
                                         "-analyzeduration",
                                         "0",
                                         "-f",
                                         "rawvideo",
                                         "-pix_fmt",
                                         "yuv420p",
                                         "-video_size",
                                         "1440x1080",
                                         "-framerate",
                                         "70",
                                         "-i",
                                         "pipe:0",
                                         "-probesize",
                                         "32",
                                         "-analyzeduration",
                                         "0",
                                         "-f",
                                         "s16le",
                                         "-ar",
                                         "44100",
                                         "-ac",
                                         "1",
                                         "-i",
                                         "pipe:3",
                                         "-map",
                                         "0:v:0",
                                         "-map",
                                         "1:a:0",
                                         "-colorspace",
                                         "bt709",
                                         "-color_primaries",
                                         "bt709",
                                         "-color_trc",
                                         "bt709",
                                         "-color_range",
                                         "tv",
                                         "-chroma_sample_location",
                                         "center",
                                         "-c:v",
                                         "libx264",
                                         "-preset",
                                         "ultrafast",
                                         "-crf",
                                         "20",
                                         "-x264-params",
                                         "8x8dct=1",
                                         "-profile:v",
                                         "high",
                                         "-c:a",
                                         "aac",
                                         "-b:a",
                                         "128k",
                                         "-disposition:v:0",
                                         "default",
                                         "-disposition:a:0",
                                         "default",
                                         "-metadata",
                                         "title=quarterframe",
                                         "-metadata",
                                         "date=2026",
                                         "-movflags",
                                         "+faststart",
                                         "-f",
                                         "mp4",
                                         "file:show.mp4"};
    // Whole lists are compared, so an argument added, lost or moved fails.
    EXPECT_EQ(ffmpegArguments(o, "file:show.mp4"), expected);
}

TEST(CapturePresets, ChaptersAsAThirdInputAndCreditsAsMetadata) {
    CaptureOptions o = parsed({"--chapters", "--metadata", "--fps", "60", "p.mkv"});
    ChapterMarks marks{{{3, 0}}, 900};
    std::vector<std::string> a = ffmpegArguments(o, "file:p.mkv", marks);
    // Gives a word's index, or a.size() when it is absent, which is why -map_chapters is checked
    // against the size before the argument after it is read.
    auto at = [&](const std::string& word) {
        return std::find(a.begin(), a.end(), word) - a.begin();
    };
    // Inputs come before every output option, the chapters' third.
    ASSERT_LT(at("-map_chapters"), static_cast<long>(a.size()));
    // Inputs count from 0: video, sound, then chapters as 2.
    EXPECT_EQ(a[at("-map_chapters") + 1], "2");
    long input = at("ffmetadata");
    EXPECT_EQ(a[input + 1], "-i");
    EXPECT_LT(input, at("-map"));
    EXPECT_EQ(a[input + 2].rfind("data:text/plain;base64,", 0), 0u);
    // Decoded, the URL must hold the same text chapterMetadata gives for 60 fps: the time base is
    // 1/60, so START=0 and END=900.
    EXPECT_EQ(dataUrlText(a[input + 2]), chapterMetadata(marks, 60));
    EXPECT_NE(std::find(a.begin(), a.end(), "artist=NYRAVEL QUORT"), a.end());
    EXPECT_NE(std::find(a.begin(), a.end(), "comment=" + captureComment()), a.end());
    EXPECT_EQ(captureComment().rfind("made with quarterframe-capture ", 0), 0u);

    // Lengths 0 to 3 cover both paddings and none: one byte leaves two '=' and two bytes leave
    // one.
    EXPECT_EQ(base64(""), "");
    EXPECT_EQ(base64("M"), "TQ==");
    EXPECT_EQ(base64("Ma"), "TWE=");
    EXPECT_EQ(base64("Man"), "TWFu");
    // Bytes above 0x7F must be taken as unsigned. 0xFF 0xFE splits into 63, 63 and 56, which are
    // '/', '/' and '4'.
    EXPECT_EQ(base64("\xff\xfe"), "//4=");

    // No chapters found, none written; no --metadata, no credits.
    CaptureOptions plain = parsed({"--chapters", "p.mkv"});
    // No marks are passed, so chapters were asked for but there is nothing to list, and the third
    // input has to go together with the -map_chapters that names it.
    std::vector<std::string> b = ffmpegArguments(plain, "file:p.mkv");
    EXPECT_EQ(std::find(b.begin(), b.end(), "-map_chapters"), b.end());
    EXPECT_EQ(std::find(b.begin(), b.end(), "ffmetadata"), b.end());
    // Looks for any artist, not one name, so a changed credit can't slip by.
    EXPECT_EQ(std::find_if(b.begin(), b.end(),
                           [](const std::string& w) { return w.rfind("artist=", 0) == 0; }),
              b.end());
}

}  // namespace

}  // namespace qf
