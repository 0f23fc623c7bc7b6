// The jobs' command lines: what runs, what is a usage error, and what each option sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/argv.h"
#include "capture/capture_options.h"

namespace qf {

namespace {

ParseOutcome parse(CaptureKind kind, std::vector<std::string> args, CaptureOptions& options,
                   std::string& error) {
    args.insert(args.begin(), "job");
    std::vector<char*> argv = argvOf(args);
    return parseCaptureOptions(kind, static_cast<int>(args.size()), argv.data(), options, error);
}

TEST(CaptureOptions, UsageErrors) {
    struct Case {
        CaptureKind kind;
        std::vector<std::string> args;
        const char* why;
    } cases[] = {
        {CaptureKind::video, {}, "no output given"},
        {CaptureKind::video, {"a.mkv", "b.mkv"}, "one output only"},
        {CaptureKind::video, {"show.avi"}, "must end in .mkv or .mp4"},
        {CaptureKind::video, {"mkv"}, "must end in .mkv or .mp4"},
        {CaptureKind::video, {"dir.mkv/show"}, "must end in .mkv or .mp4"},
        {CaptureKind::video, {"--size", "321x240", "a.mkv"}, "even"},
        {CaptureKind::video, {"--size", "320", "a.mkv"}, "bad value"},
        {CaptureKind::video, {"--size", "0x240", "a.mkv"}, "bad value"},
        {CaptureKind::video, {"--fps", "71", "a.mkv"}, "bad value"},
        {CaptureKind::video, {"--fps", "6O", "a.mkv"}, "bad value"},
        {CaptureKind::video, {"--from", "48", "a.mkv"}, "bad value"},
        {CaptureKind::video, {"--from", "5", "--to", "4", "a.mkv"}, "after --to"},
        {CaptureKind::video, {"--passes-per-frame", "0", "a.mkv"}, "bad value"},
        {CaptureKind::video, {"--preset", "turbo", "a.mkv"}, "bad value"},
        {CaptureKind::video, {"a.mkv", "--to"}, "needs a value"},
        {CaptureKind::video, {"--stereo=1", "a.mkv"}, "takes no value"},
        {CaptureKind::video, {"--nosound", "a.mkv"}, "unknown option"},
        {CaptureKind::audio, {"--size", "320x240", "a.wav"}, "unknown option"},
        {CaptureKind::png, {"--stereo", "dir"}, "unknown option"},
        {CaptureKind::png, {"--lossless", "dir"}, "unknown option"},
    };
    for (const Case& c : cases) {
        CaptureOptions options;
        std::string error;
        EXPECT_EQ(parse(c.kind, c.args, options, error), ParseOutcome::usage) << c.why;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

TEST(CaptureOptions, ValuesAndNames) {
    CaptureOptions o;
    std::string error;
    ASSERT_EQ(parse(CaptureKind::video,
                    {"--size=640x480", "--fps", "60", "--from", "3", "--to=4", "--stereo",
                     "--lossless", "--keep-partial", "--log", "l.txt", "--passes-per-frame", "1",
                     "--preset", "medium", "--threads", "3", "Show.MP4"},
                    o, error),
              ParseOutcome::run)
        << error;
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 480);
    EXPECT_EQ(o.fps, 60);
    EXPECT_EQ(o.from, 3);
    EXPECT_EQ(o.to, 4);
    EXPECT_TRUE(o.stereo && o.lossless && o.keepPartial);
    EXPECT_EQ(o.logPath, "l.txt");
    EXPECT_EQ(o.passesPerFrame, 1);
    EXPECT_EQ(o.preset, "medium");
    EXPECT_EQ(o.threads, 3);
    EXPECT_EQ(videoContainer(o.output), "mp4");

    // After "--" a name that looks like an option is a name.
    CaptureOptions dashed;
    ASSERT_EQ(parse(CaptureKind::video, {"--", "--to.mkv"}, dashed, error), ParseOutcome::run);
    EXPECT_EQ(dashed.output, "--to.mkv");
    CaptureOptions defaults;
    ASSERT_EQ(parse(CaptureKind::png, {"frames"}, defaults, error), ParseOutcome::run);
    EXPECT_EQ(defaults.width, 1440);
    EXPECT_EQ(defaults.height, 1080);
    EXPECT_EQ(defaults.fps, 70);
    EXPECT_EQ(defaults.passesPerFrame, 4);
    EXPECT_EQ(defaults.to, 47);
    EXPECT_EQ(parse(CaptureKind::audio, {"x.wav", "--help"}, defaults, error), ParseOutcome::help);
}

}  // namespace

}  // namespace qf
