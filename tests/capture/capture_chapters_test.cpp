// A video's chapters: one per part the stretch holds, at the frame the part begins, the same
// frame the capture itself first shows the part at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/cli/capture_survey.h"
#include "capture/run/capture_chapters.h"
#include "capture/run/capture_run.h"
#include "show/frame_loop.h"

namespace qf {

namespace {

TEST(CaptureChapters, OnePerPartAtTheFirstFrameShowingIt) {
    struct Case {
        const char* what;
        int fps;
        std::vector<std::pair<int, int>> parts;  // (part, ticks), in turn
        std::vector<Chapter> chapters;
        int64_t frames;
    } cases[] = {
        {"every tick a frame",
         70,
         {{1, 400}, {2, 600}, {3, 5}},
         {{1, 0}, {2, 400}, {3, 1000}},
         1005},
        // Part 3 begins 600 ticks in: frame 600·60/70 = 514.3 shows tick 600 first... as 515.
        {"60 of 70 kept", 60, {{2, 600}, {3, 400}}, {{2, 0}, {3, 515}}, 858},
        {"inside one part", 60, {{5, 70}}, {{5, 0}}, 60},
        {"nothing", 60, {}, {}, 0},
    };
    for (const Case& c : cases) {
        ChapterMarker marker(c.fps);
        for (auto [part, ticks] : c.parts)
            for (int t = 0; t < ticks; t++) marker.tick(part);
        const ChapterMarks& got = marker.marks();
        ASSERT_EQ(got.chapters.size(), c.chapters.size()) << c.what;
        for (std::size_t i = 0; i < got.chapters.size(); i++) {
            EXPECT_EQ(got.chapters[i].part, c.chapters[i].part) << c.what;
            EXPECT_EQ(got.chapters[i].frame, c.chapters[i].frame) << c.what;
        }
        EXPECT_EQ(got.frames, c.frames) << c.what;
    }
}

TEST(CaptureChapters, ListedForADescriptionAndWrittenForFfmpeg) {
    EXPECT_EQ(chapterList({{2, 0}, {3, 1230}, {5, 36600}}, 60),
              "0:00 title\n0:20 inverted-box\n10:10 crossed-planes\n");
    EXPECT_EQ(chapterMetadata({{{2, 0}, {3, 1230}}, 1300}, 60),
              ";FFMETADATA1\n"
              "[CHAPTER]\nTIMEBASE=1/60\nSTART=0\nEND=1230\ntitle=title\n"
              "[CHAPTER]\nTIMEBASE=1/60\nSTART=1230\nEND=1300\ntitle=inverted-box\n");
    EXPECT_EQ(chapterMetadata({}, 60), ";FFMETADATA1\n");
}

// The survey's chapters against the capture itself: each is the first frame that shows its
// part, and the survey counts the frames the capture makes.
TEST(CaptureChapters, TheSurveyFindsTheFramesTheCaptureShowsEachPartAt) {
    CaptureOptions o;
    o.fps = 60;
    o.stretch.fromPosition = 2;
    o.stretch.toPosition = 10;
    o.chapters = true;
    o.quiet = true;
    CaptureSurvey survey;
    ASSERT_EQ(surveyCapture(o, -1.0, survey).end, CaptureEnd::FINISHED);
    const std::vector<Chapter>& chapters = survey.chapters.chapters;
    ASSERT_EQ(chapters.size(), 3u);
    CaptureRunSettings s;
    s.fps = o.fps;
    s.stretch = o.stretch;
    std::vector<int> partOfFrame;
    CaptureSink sink;
    sink.frame = [&](int64_t, const uint8_t*, const uint8_t*) {
        partOfFrame.push_back(lastPass.partIndex + 1);
        return true;
    };
    ASSERT_EQ(runCapture(s, sink).end, CaptureEnd::FINISHED);
    EXPECT_EQ(static_cast<int64_t>(partOfFrame.size()), survey.chapters.frames);
    for (std::size_t i = 0; i < chapters.size(); i++) {
        const Chapter& c = chapters[i];
        EXPECT_EQ(c.part, static_cast<int>(i) + 1);
        ASSERT_LT(c.frame, static_cast<int64_t>(partOfFrame.size()));
        EXPECT_EQ(partOfFrame[c.frame], c.part);
        if (c.frame > 0) {
            EXPECT_EQ(partOfFrame[c.frame - 1], c.part - 1);
        }
    }
}

}  // namespace

}  // namespace qf
