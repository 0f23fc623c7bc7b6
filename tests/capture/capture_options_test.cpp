// The jobs' command lines: what runs, what is a usage error, and what each option sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/cli/capture_options.h"
#include "parse_capture_options.h"

namespace qf {

namespace {

// A case passes when its command line is refused and the message contains why, which is a
// fragment, not the whole text. The limits come from the show: 48 is refused because positions run
// 0 to 47, 9 because there are eight parts. --from 12 and --to 0:12 are both tick 840 and leave
// nothing between them. 2:43.3 is tick 11431, past the end at tick 11425, which is the 2:43.214 in
// the message.
TEST(CaptureOptions, UsageErrors) {
    struct Case {
        CaptureKind kind;
        std::vector<std::string> args;
        const char* why;
    } cases[] = {
        {CaptureKind::VIDEO, {}, "no output given"},
        {CaptureKind::VIDEO, {"a.mkv", "b.mkv"}, "one output only"},
        {CaptureKind::VIDEO, {"show.avi"}, "must end in .mkv or .mp4"},
        {CaptureKind::VIDEO, {"mkv"}, "must end in .mkv or .mp4"},
        {CaptureKind::VIDEO, {"dir.mkv/show"}, "must end in .mkv or .mp4"},
        {CaptureKind::VIDEO, {"--size", "321x240", "a.mkv"}, "even"},
        {CaptureKind::VIDEO, {"--size", "320", "a.mkv"}, "bad value"},
        {CaptureKind::VIDEO, {"--size", "0x240", "a.mkv"}, "bad value"},
        {CaptureKind::VIDEO, {"--fps", "71", "a.mkv"}, "bad value"},
        {CaptureKind::VIDEO, {"--fps", "6O", "a.mkv"}, "bad value"},
        {CaptureKind::VIDEO, {"--from-position", "48", "a.mkv"}, "bad value"},
        {CaptureKind::VIDEO,
         {"--from-position", "5", "--to-position", "4", "a.mkv"},
         "--from-position 5 is after --to-position 4"},
        {CaptureKind::VIDEO, {"--from", "0:20", "--to", "0:10", "a.mkv"}, "--from 0:20 is after"},
        {CaptureKind::VIDEO, {"--from", "12", "--to", "0:12", "a.mkv"}, "is the same as --to 0:12"},
        {CaptureKind::VIDEO, {"--from", "1:75", "a.mkv"}, "bad value '1:75' for --from"},
        {CaptureKind::VIDEO, {"--to", "-5", "a.mkv"}, "bad value '-5' for --to"},
        {CaptureKind::VIDEO, {"--from", "10:00", "a.mkv"}, "--from 10:00 is past the show's end"},
        {CaptureKind::AUDIO, {"--to", "200", "a.wav"}, "--to 200 is past the show's end"},
        // Between the last frame (2:43.200, ending 2:43.214) and the song's nominal end.
        {CaptureKind::AUDIO, {"--from", "2:43.3", "a.wav"}, "past the show's end (2:43.214)"},
        {CaptureKind::AUDIO, {"--to", "0", "a.wav"}, "holds no frame"},
        {CaptureKind::PNG, {"--from-position", "10", "--to", "0:05", "dir"}, "holds no frame"},
        {CaptureKind::VIDEO, {"--from", "1:00", "--to-position", "3", "a.mkv"}, "holds no frame"},
        {CaptureKind::VIDEO, {"--part", "9", "a.mkv"}, "bad value '9' for --part"},
        {CaptureKind::VIDEO, {"--part", "0", "a.mkv"}, "bad value"},
        {CaptureKind::VIDEO, {"--part", "Cloud", "a.mkv"}, "bad value 'Cloud' for --part"},
        {CaptureKind::VIDEO, {"--Stereo", "a.mkv"}, "unknown option '--Stereo'"},
        {CaptureKind::VIDEO, {"--ste", "a.mkv"}, "unknown option '--ste'"},
        {CaptureKind::PNG, {"--part", "3", "--to", "1:00", "dir"}, "--part chooses"},
        {CaptureKind::VIDEO, {"--crf", "52", "a.mkv"}, "bad value '52' for --crf"},
        {CaptureKind::VIDEO, {"--crf", "20", "--lossless", "a.mkv"}, "leave it out"},
        {CaptureKind::AUDIO, {"--crf", "20", "a.wav"}, "unknown option"},
        {CaptureKind::VIDEO, {"--passes-per-frame", "0", "a.mkv"}, "bad value"},
        {CaptureKind::VIDEO, {"--preset", "turbo", "a.mkv"}, "bad value"},
        {CaptureKind::VIDEO, {"a.mkv", "--to"}, "needs a value"},
        {CaptureKind::VIDEO, {"--stereo=1", "a.mkv"}, "takes no value"},
        {CaptureKind::VIDEO, {"--nosound", "a.mkv"}, "unknown option"},
        {CaptureKind::AUDIO, {"--size", "320x240", "a.wav"}, "unknown option"},
        {CaptureKind::PNG, {"--stereo", "dir"}, "unknown option"},
        {CaptureKind::PNG, {"--lossless", "dir"}, "unknown option"},
        {CaptureKind::FRAMES, {"--passes", "5:3", "dir"}, "--passes wants FIRST:LAST"},
        {CaptureKind::FRAMES, {"--passes", "1:3:0", "dir"}, "--passes wants"},
        {CaptureKind::FRAMES, {"--clock", "x", "dir"}, "--clock wants a whole number K"},
        {CaptureKind::FRAMES, {"--fps", "35", "dir"}, "unknown option '--fps'"},
        {CaptureKind::SHEET, {"--clock", "10", "s.png"}, "unknown option '--clock'"},
        {CaptureKind::CONTENT, {"a", "b"}, "one output only"},
    };
    // Options and error start fresh, so nothing set by one refused line reaches the next.
    for (const Case& c : cases) {
        CaptureOptions options;
        std::string error;
        EXPECT_EQ(parse(c.kind, c.args, options, error), ParseOutcome::USAGE) << c.why;
        // Prints the message received, which shows how the wording differs from the expected
        // fragment.
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

// One line sets many options, in both the "--name=value" and "--name value" forms, then shorter
// lines take up defaults, parts, repeats and help.
TEST(CaptureOptions, ValuesAndNames) {
    CaptureOptions o;
    std::string error;
    // ASSERT stops the test when the line is refused, since the fields below would then say
    // nothing.
    ASSERT_EQ(parse(CaptureKind::VIDEO,
                    {"--size=640x480",
                     "--fps",
                     "60",
                     "--from-position",
                     "3",
                     "--to-position=40",
                     "--from",
                     "1:30.5",
                     "--to=100",
                     "--stereo",
                     "--lossless",
                     "--keep-partial",
                     "--log",
                     "l.txt",
                     "--passes-per-frame",
                     "1",
                     "--preset",
                     "medium",
                     "--threads",
                     "3",
                     "-q",
                     "Show.MP4"},
                    o, error),
              ParseOutcome::RUN)
        << error;
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 480);
    EXPECT_EQ(o.fps, 60);
    // Positions and times are separate bounds, and setting one leaves the other as given: position
    // 40 and tick 7000 both stand as ends.
    EXPECT_EQ(o.stretch.fromPosition, 3);
    EXPECT_EQ(o.stretch.toPosition, 40);
    EXPECT_EQ(o.stretch.fromTick, 6335);  // 90.5 s, 70 ticks a second
    EXPECT_EQ(o.stretch.toTick, 7000);
    EXPECT_TRUE(o.stereo && o.lossless && o.keepPartial && o.quiet);
    EXPECT_EQ(o.logPath, "l.txt");
    EXPECT_EQ(o.passesPerFrame, 1);
    EXPECT_EQ(o.preset, "medium");
    EXPECT_EQ(o.threads, 3);
    // The container comes from the name's ending whatever its case, so Show.MP4 is mp4.
    EXPECT_EQ(videoContainer(o.output), "mp4");

    // After "--" a name that looks like an option is a name.
    CaptureOptions dashed;
    ASSERT_EQ(parse(CaptureKind::VIDEO, {"--", "--to.mkv"}, dashed, error), ParseOutcome::RUN);
    EXPECT_EQ(dashed.output, "--to.mkv");
    CaptureOptions defaults;
    ASSERT_EQ(parse(CaptureKind::PNG, {"frames"}, defaults, error), ParseOutcome::RUN);
    // A bare output name shows the values options have before anything sets them. At 70 fps a
    // frame is one tick of the show.
    EXPECT_EQ(defaults.width, 1440);
    EXPECT_EQ(defaults.height, 1080);
    EXPECT_EQ(defaults.fps, 70);
    EXPECT_EQ(defaults.passesPerFrame, 4);
    // The stretch is the whole show: 47 is the last position and NO_END_TICK sets no end by time.
    EXPECT_EQ(defaults.stretch.toPosition, 47);
    EXPECT_EQ(defaults.stretch.toTick, NO_END_TICK);
    // Compared with the constants, so a new default needs no change here, unlike the sizes and
    // rates written out above.
    EXPECT_EQ(defaults.crf, DEFAULT_CRF);
    EXPECT_EQ(defaults.preset, DEFAULT_X264_PRESET);

    // A part is the positions between its start and the next part's.
    CaptureOptions part;
    ASSERT_EQ(parse(CaptureKind::VIDEO, {"--part", "3", "--crf", "0", "p.mkv"}, part, error),
              ParseOutcome::RUN)
        << error;
    // Part 4 begins at position 14, so part 3 ends at 13: the end position is itself inside the
    // stretch.
    EXPECT_EQ(part.stretch.fromPosition, 10);
    EXPECT_EQ(part.stretch.toPosition, 13);
    // Zero is a real CRF and must not be taken for one that was left out.
    EXPECT_EQ(part.crf, 0);
    CaptureOptions named;
    ASSERT_EQ(parse(CaptureKind::VIDEO, {"--part", "lit-torus", "p.mkv"}, named, error),
              ParseOutcome::RUN)
        << error;
    // A name resolves to the part's number, so both ways of choosing a part lead to the same
    // positions.
    EXPECT_EQ(named.part, 6);
    EXPECT_EQ(named.stretch.fromPosition, 22);
    // Given twice, the last one holds.
    CaptureOptions twice;
    ASSERT_EQ(parse(CaptureKind::AUDIO, {"--to=3", "a.wav", "--to", "4"}, twice, error),
              ParseOutcome::RUN)
        << error;
    // 280 ticks, from the second --to; the first would have given 210. Its place after the output
    // name makes no difference.
    EXPECT_EQ(twice.stretch.toTick, 4 * 70);
    CaptureOptions frames;
    ASSERT_EQ(
        parse(CaptureKind::FRAMES, {"out", "--clock=520", "--passes", "2:12:5"}, frames, error),
        ParseOutcome::RUN)
        << error;
    EXPECT_EQ(frames.clockRate, 520);
    // FIRST:LAST:STEP, so 2:12:5 selects 2, 7 and 12. Pass 8 is off the step; 17 is on it but
    // beyond LAST.
    EXPECT_TRUE(frames.passes.selects(7) && !frames.passes.selects(8) &&
                !frames.passes.selects(17));
    CaptureOptions last;
    ASSERT_EQ(parse(CaptureKind::AUDIO, {"--part=8", "p.wav"}, last, error), ParseOutcome::RUN);
    // The last part has no next part to end it, so it runs to the show's last position.
    EXPECT_EQ(last.stretch.fromPosition, 35);
    EXPECT_EQ(last.stretch.toPosition, 47);
    // Help wins over a line that could run. defaults can be reused here because its fields were
    // checked above.
    EXPECT_EQ(parse(CaptureKind::AUDIO, {"x.wav", "--help"}, defaults, error), ParseOutcome::HELP);
}

}  // namespace

}  // namespace qf
