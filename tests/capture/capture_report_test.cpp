// What a capture says while it runs and when it is done.
#include <gtest/gtest.h>

#include <string>

#include "capture/cli/capture_summary.h"
#include "capture/run/capture_progress.h"

namespace qf {

namespace {

TEST(CaptureReport, ProgressLine) {
    // Half of a 163.2 s show (11424 ticks) in 27.2 s: 3x real time, 27 s left, in part 5.
    EXPECT_EQ(captureProgressText(5712, 11424, 4, 27.2, false),
              " 50%  1:22 of 2:43  part 5 of 8  3.0x  0:27 left");
    std::string bar = captureProgressText(11424, 11424, 7, 54.4, true);
    EXPECT_EQ(bar.rfind("[##############################] 100%  2:43 of 2:43  part 8 of 8", 0), 0u)
        << bar;
    EXPECT_NE(bar.find("0:00 left"), std::string::npos) << bar;
    // Before any speed can be told, and with no known end.
    EXPECT_EQ(captureProgressText(0, 11424, -1, 0.0, false),
              "  0%  0:00 of 2:43  part 1 of 8  ?x  ? left");
    EXPECT_EQ(captureProgressText(700, 0, 0, 1.0, false),
              "  0%  0:10 of ?  part 1 of 8  10.0x  ? left");
}

TEST(CaptureReport, SummaryLine) {
    CaptureOptions options;
    options.output = "clip.mp4";
    options.part = 3;
    CaptureResult result;
    result.firstTick = 3580;  // 51.143 s
    result.frames = 1023;
    result.sampleFrames = 1023 * 630;  // 14.614 s
    std::string line = captureSummary(options, result, 18'250'000, 20.0);
    EXPECT_EQ(line,
              "wrote clip.mp4: part 3, 0:51.143 to 1:05.757 (14.614 s, 1023 frames), 18.2 MB, "
              "10.0 Mbit/s; in 20.0 s, 3.29x real time");
    options.part = 0;
    result.frames = 0;  // sound alone
    line = captureSummary(options, result, 1'000, 1.0);
    EXPECT_EQ(line.rfind("wrote clip.mp4: 0:51.143 to 1:05.757 (14.614 s), ", 0), 0u) << line;
}

}  // namespace

}  // namespace qf
