// The capture's timeline: which screens become frames, with which sound, for which stretch of
// the show, and what stops it early.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "base/phase.h"
#include "base/screen.h"
#include "capture/io/capture_signals.h"
#include "capture/run/capture_run.h"
#include "music/song_timeline.h"
#include "platform/common/dac.h"
#include "show/frame_loop.h"

namespace qf {

namespace {

uint64_t fnv1a(const uint8_t* data, std::size_t n, uint64_t h = 1469598103934665603ull) {
    for (std::size_t i = 0; i < n; i++) h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

struct SeenFrame {
    int64_t frame;
    uint16_t sourceTick;  // frameCounter: the ticks before this frame's own
    int32_t passes;       // framesDrawn when the frame was taken
    int position, part;
    uint64_t screen;  // hash of video memory and DAC
};

struct Capture {
    std::vector<SeenFrame> frames;
    int64_t audioValues = 0;
    bool audible = false;
    CaptureResult result;
    std::string log;
};

Capture capture(CaptureRunSettings settings, int failAtFrame = -1, int interruptAtFrame = -1) {
    Capture c;
    char* logText = nullptr;
    std::size_t logSize = 0;
    settings.log = open_memstream(&logText, &logSize);
    CaptureSink sink;
    sink.frame = [&](int64_t frame, const uint8_t* videoMemory, const uint8_t* dac) {
        uint64_t h = fnv1a(dac, DAC_BYTES, fnv1a(videoMemory, FRAME_BUFFER_BYTES));
        c.frames.push_back({frame, frameCounter.load(), framesDrawn,
                            lastPass.musicTime >> POSITION_SHIFT, lastPass.partIndex, h});
        if (frame == interruptAtFrame) std::raise(SIGINT);
        return frame != failAtFrame;
    };
    sink.audio = [&](const int16_t* samples, std::size_t count) {
        c.audioValues += static_cast<int64_t>(count);
        for (std::size_t i = 0; i < count; i++) c.audible |= samples[i] != 0;
        return true;
    };
    c.result = runCapture(settings, sink);
    std::fclose(settings.log);
    c.log.assign(logText, logSize);
    std::free(logText);
    return c;
}

CaptureRunSettings stretch(int from, int to, int fps = 70, int passesPerFrame = 4) {
    CaptureRunSettings s;
    s.stretch.fromPosition = from;
    s.stretch.toPosition = to;
    s.fps = fps;
    s.passesPerFrame = passesPerFrame;
    return s;
}

TEST(CaptureRun, FramesAreTheScreenAfterEachTicksPassesAndTheSoundOfThatTick) {
    for (int passes : {1, 4}) {
        Capture c = capture(stretch(0, 1, 70, passes));
        ASSERT_EQ(c.result.end, CaptureEnd::FINISHED);
        ASSERT_FALSE(c.frames.empty());
        for (std::size_t k = 0; k < c.frames.size(); k++) {
            EXPECT_EQ(c.frames[k].frame, static_cast<int64_t>(k));
            EXPECT_EQ(c.frames[k].sourceTick, k) << "one tick per frame";
            EXPECT_EQ(c.frames[k].passes, static_cast<int32_t>((k + 1) * passes));
        }
        // Positions 0 and 1 only, and the stop came at the first frame of position 2.
        EXPECT_EQ(c.frames.front().position, 0);
        EXPECT_EQ(c.frames.back().position, 1);
        EXPECT_EQ(c.result.frames, static_cast<int64_t>(c.frames.size()));
        EXPECT_EQ(c.result.sampleFrames, FRAMES_PER_RETRACE * c.result.frames);
        EXPECT_EQ(c.audioValues, c.result.sampleFrames);  // mono
    }
}

TEST(CaptureRun, AStretchIsTheSameAsThatPartOfTheWholeShow) {
    Capture whole = capture(stretch(0, 5));
    Capture part = capture(stretch(3, 4));
    ASSERT_EQ(part.result.end, CaptureEnd::FINISHED);
    std::size_t first = 0;
    while (first < whole.frames.size() && whole.frames[first].position < 3) first++;
    ASSERT_LT(first, whole.frames.size());
    ASSERT_FALSE(part.frames.empty());
    for (std::size_t k = 0; k < part.frames.size(); k++) {
        ASSERT_LT(first + k, whole.frames.size());
        EXPECT_EQ(part.frames[k].screen, whole.frames[first + k].screen) << "frame " << k;
        EXPECT_EQ(part.frames[k].frame, static_cast<int64_t>(k));
    }
    EXPECT_EQ(part.frames.front().position, 3);
    EXPECT_EQ(part.frames.back().position, 4);
    EXPECT_EQ(whole.frames[first + part.frames.size()].position, 5);
    // The title part begins at position 4, inside the stretch.
    EXPECT_EQ(part.frames.back().part, 1);
}

TEST(CaptureRun, AStretchOfShowTimeIsThoseTicksOfTheWholeRun) {
    CaptureRunSettings first = stretch(0, 47), later = stretch(0, 47);
    first.stretch.toTick = 300;
    later.stretch.fromTick = 200;
    later.stretch.toTick = 300;
    Capture whole = capture(first);
    Capture part = capture(later);
    ASSERT_EQ(whole.result.end, CaptureEnd::FINISHED);
    ASSERT_EQ(part.result.end, CaptureEnd::FINISHED);
    ASSERT_EQ(whole.frames.size(), 300u);  // ticks 0..299: the end is not captured
    ASSERT_EQ(part.frames.size(), 100u);
    EXPECT_EQ(part.result.firstTick, 200);
    EXPECT_EQ(part.result.sampleFrames, 100 * FRAMES_PER_RETRACE);
    for (std::size_t k = 0; k < part.frames.size(); k++) {
        EXPECT_EQ(part.frames[k].screen, whole.frames[200 + k].screen) << "frame " << k;
        EXPECT_EQ(part.frames[k].sourceTick, 200 + k);
    }
}

TEST(CaptureRun, FewerFramesPerSecondDropFramesAndKeepTheSound) {
    Capture full = capture(stretch(0, 0));
    for (int fps : {60, 25}) {
        Capture c = capture(stretch(0, 0, fps));
        ASSERT_EQ(c.result.end, CaptureEnd::FINISHED);
        EXPECT_EQ(c.result.sampleFrames, full.result.sampleFrames) << fps;
        int64_t source = full.result.frames;
        EXPECT_EQ(c.result.frames, (source * fps + 69) / 70) << fps;
        for (const SeenFrame& f : c.frames)
            EXPECT_EQ(f.sourceTick, f.frame * 70 / fps) << "fps " << fps << " frame " << f.frame;
    }
}

// Log lines: "frame J sample S position P part K".
struct LogLine {
    long long frame, sample;
    int position, part;
};
std::vector<LogLine> logLines(const std::string& log) {
    std::vector<LogLine> lines;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        LogLine l;
        if (std::sscanf(line.c_str(), "frame %lld sample %lld position %d part %d", &l.frame,
                        &l.sample, &l.position, &l.part) == 4)
            lines.push_back(l);
    }
    return lines;
}

TEST(CaptureRun, LogNamesTheFirstFrameOfEveryPositionAndPart) {
    Capture c = capture(stretch(2, 10, 60));
    ASSERT_EQ(c.result.end, CaptureEnd::FINISHED);
    EXPECT_EQ(c.log.rfind("sound module\n", 0), 0u);
    std::vector<LogLine> lines = logLines(c.log);
    ASSERT_EQ(lines.size(), 9u);  // positions 2..10, parts 0, 1 and 2 among them
    int64_t firstSourceTick = c.frames.front().sourceTick;
    for (std::size_t k = 0; k < lines.size(); k++) {
        const LogLine& l = lines[k];
        EXPECT_EQ(l.position, static_cast<int>(k) + 2);
        // The logged frame is the first output frame at that position and part, and the
        // sample clock starts where its source tick starts.
        ASSERT_LT(l.frame, static_cast<long long>(c.frames.size()));
        const SeenFrame& f = c.frames[l.frame];
        EXPECT_EQ(f.position, l.position);
        EXPECT_EQ(f.part, l.part);
        if (l.frame > 0) {
            EXPECT_NE(c.frames[l.frame - 1].position, l.position);
        }
        int64_t sourceStart = l.sample / FRAMES_PER_RETRACE;
        EXPECT_EQ(l.sample % FRAMES_PER_RETRACE, 0);
        EXPECT_GE(f.sourceTick - firstSourceTick, sourceStart);
        EXPECT_LT(f.sourceTick - firstSourceTick, sourceStart + 2) << "60 of 70 kept";
    }
    EXPECT_EQ(lines[2].part, 1);  // position 4
    EXPECT_EQ(lines[8].part, 2);  // position 10
    char end[64];
    std::snprintf(end, sizeof end, "frames %lld samples %lld\n",
                  static_cast<long long>(c.result.frames),
                  static_cast<long long>(c.result.sampleFrames));
    EXPECT_NE(c.log.find(end), std::string::npos);
}

// A lead-in that draws nothing but the first frame's passes gives the very frames, sound and log
// of one that draws every pass; so does one that draws too little, by running again in full.
TEST(CaptureRun, AnUnseenLeadInChangesNothing) {
    const std::vector<int64_t>& positions = showPositionTicks();
    const int64_t litTorusTick = positions.size() > 23 ? positions[23] : 23 * 256;
    struct Case {
        const char* name;
        int fromPosition, toPosition;
        int64_t fromTick, toTick;
        int passesPerFrame, fps;
        int64_t unseenPasses;
    } cases[] = {
        {"late tick", 0, 47, 700, 740, 4, 70, AUTOMATIC_LEAD_IN},
        {"late tick, one pass a frame", 0, 47, 700, 740, 1, 70, AUTOMATIC_LEAD_IN},
        {"late tick, 25 fps", 0, 47, 701, 760, 4, 25, AUTOMATIC_LEAD_IN},
        {"late position", 3, 3, 0, NO_END_TICK, 4, 70, AUTOMATIC_LEAD_IN},
        // The lit torus's first frame: its even vertices still hold the shadow torus's light.
        {"first frame of the lit torus", 22, 22, 0, NO_END_TICK, 4, 70, AUTOMATIC_LEAD_IN},
        // Later in it, to the tick: the sorted faces cleared those lights after its first pass.
        {"later in the lit torus", 0, 47, litTorusTick, litTorusTick + 40, 4, 70,
         AUTOMATIC_LEAD_IN},
        {"late position and tick", 1, 47, 900, 940, 2, 70, AUTOMATIC_LEAD_IN},
        {"misjudged", 3, 3, 0, NO_END_TICK, 4, 70, 1000000},
        {"misjudged by one pass", 0, 47, 700, 740, 4, 70, 701 * 4 - PHASE_COUNT + 1},
    };
    for (const Case& c : cases) {
        CaptureRunSettings s = stretch(c.fromPosition, c.toPosition, c.fps, c.passesPerFrame);
        s.stretch.fromTick = c.fromTick;
        s.stretch.toTick = c.toTick;
        const int lastFrame = 8;  // enough to show the first frames of every phase
        s.unseenPasses = 0;
        Capture drawn = capture(s, lastFrame);
        s.unseenPasses = c.unseenPasses;
        Capture unseen = capture(s, lastFrame);
        ASSERT_EQ(unseen.result.end, drawn.result.end) << c.name;
        ASSERT_FALSE(drawn.frames.empty()) << c.name;
        ASSERT_EQ(unseen.frames.size(), drawn.frames.size()) << c.name;
        for (std::size_t k = 0; k < drawn.frames.size(); k++) {
            EXPECT_EQ(unseen.frames[k].screen, drawn.frames[k].screen) << c.name << ", frame " << k;
            EXPECT_EQ(unseen.frames[k].passes, drawn.frames[k].passes) << c.name;
        }
        EXPECT_EQ(unseen.result.firstTick, drawn.result.firstTick) << c.name;
        EXPECT_EQ(unseen.audioValues, drawn.audioValues) << c.name;
        EXPECT_EQ(unseen.log, drawn.log) << c.name;
    }
}

TEST(CaptureRun, AFailedOutputOrAnInterruptStopsTheShowAtOnce) {
    Capture failed = capture(stretch(0, 47), 10);
    EXPECT_EQ(failed.result.end, CaptureEnd::SINK_FAILED);
    EXPECT_EQ(failed.frames.size(), 11u);

    installCaptureSignalHandlers();
    Capture interrupted = capture(stretch(0, 47), -1, 5);
    EXPECT_EQ(interrupted.result.end, CaptureEnd::INTERRUPTED);
    EXPECT_EQ(interrupted.frames.size(), 6u);
    EXPECT_EQ(captureStopSignal(), SIGINT);
    clearCaptureStopSignal();
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) std::signal(signal, SIG_DFL);
}

TEST(CaptureRun, TheWholeShowEndsBeforePositionFortyEight) {
    Capture c = capture(stretch(0, 47));
    ASSERT_EQ(c.result.end, CaptureEnd::FINISHED);
    EXPECT_EQ(c.frames.back().position, 47);
    EXPECT_EQ(c.frames.back().part, 7);
    // One frame per tick of 630 samples, all the way to the end.
    EXPECT_EQ(c.result.sampleFrames, static_cast<int64_t>(c.frames.size()) * 630);
    // The music's timeline: 48 positions of 64 rows at speed 3, tempo 141 (a row lasts 7.45
    // ticks), the last rows of the song a little quicker.
    EXPECT_NEAR(static_cast<double>(c.frames.size()), 48 * 64 * 3 * 2.5 / 141 * 70, 20);
}

TEST(CaptureRun, TheSoundIsNotSilent) {
    Capture mono = capture(stretch(0, 0));
    EXPECT_TRUE(mono.audible);
    CaptureRunSettings s = stretch(0, 0);
    s.stereo = true;
    Capture stereo = capture(s);
    EXPECT_TRUE(stereo.audible);
    EXPECT_EQ(stereo.audioValues, 2 * stereo.result.sampleFrames);
}

}  // namespace

}  // namespace qf
