// The whole show with sound, in-process on the offline platform: the timeline on the player's
// positions, the Sound Devices tried in turn, an output lost mid-show, and every sound system
// call failing in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "music/sound_errors.h"
#include "music/sound_system.h"
#include "platform/offline/offline_platform.h"
#include "show/frame_loop.h"
#include "tests/support/offline_run.h"

namespace qf {

namespace {

struct ShowWithSoundTest : ::testing::Test {
    std::vector<PassRecord> passes;
    std::vector<std::string> devices;
    void SetUp() override {
        resetOfflinePlatform();
        recordPasses(0);
    }
    // After each pass: note it, then let the capture output play `frames` frames.
    void recordPasses(int frames) {
        offlineScript().framePresented = [this, frames] {
            passes.push_back(lastPass);
            const char* device = soundSystemStatus().device;
            devices.push_back(device ? device : "");
            offlineRenderAudio(frames);
        };
    }
    static void expectAllClosed(const std::string& what) {
        SoundSystemStatus s = soundSystemStatus();
        EXPECT_FALSE(s.deviceOpen) << what;
        EXPECT_FALSE(s.playing) << what;
        EXPECT_FALSE(s.timerRunning) << what;
        EXPECT_EQ(s.instruments, 0) << what;
        EXPECT_EQ(s.blocks, 0) << what;
        EXPECT_FALSE(offlineSoundCardOpen()) << what;
    }
};

// The page times its part changes by the frame with which the mixer says each position
// begins: every position once, in order, the song's start at the first frame, and each where
// the show's own reading of what is heard first finds it.
TEST_F(ShowWithSoundTest, TheMixerSaysWithWhichFrameEachPositionBegins) {
    constexpr int FRAMES_PER_PASS = 630;
    recordPasses(FRAMES_PER_PASS);
    std::vector<std::pair<int, int64_t>> begins;
    offlineScript().songPositionBegins = [&](int position, int64_t frame) {
        begins.emplace_back(position, frame);
    };
    ASSERT_EQ(runShow({"quarterframe"}), 0);
    ASSERT_GE(begins.size(), 48u);
    EXPECT_EQ(begins[0], std::make_pair(0, int64_t{0}));
    for (std::size_t k = 1; k < begins.size(); k++) {
        auto [position, frame] = begins[k];
        EXPECT_EQ(position, begins[k - 1].first + 1) << k;
        EXPECT_GT(frame, begins[k - 1].second) << k;
        // Pass i hears the frames before i·630: the first to hear this position's first frame.
        auto first = std::find_if(passes.begin(), passes.end(), [&](const PassRecord& p) {
            return p.musicTime >> 6 == position;
        });
        if (first == passes.end()) continue;  // after the show's end
        EXPECT_EQ(first - passes.begin(), frame / FRAMES_PER_PASS + 1) << "position " << position;
    }
}

TEST_F(ShowWithSoundTest, TheShowFollowsThePlayerToPositionFortyEight) {
    recordPasses(630);  // one retrace of audio per pass
    ASSERT_EQ(runShow({"quarterframe"}), 0);
    EXPECT_EQ(offlineErrorLog(), "");
    EXPECT_FALSE(offlineInMode13h());
    expectAllClosed("after the show");

    int16_t part = -1;
    for (std::size_t i = 0; i < passes.size(); i++) {
        const PassRecord& p = passes[i];
        ASSERT_EQ(p.tick, static_cast<uint16_t>(i)) << "the pass after n retraces reads tick n";
        if (p.partIndex != part) {
            ASSERT_EQ(p.partIndex, part + 1);
            part = p.partIndex;
            EXPECT_EQ(p.musicTime >> 6, PartSchedule[part]) << "part " << part;
            EXPECT_EQ(p.partTick, 0);
        }
        if (i > 0) {
            EXPECT_GE(p.musicTime, passes[i - 1].musicTime) << i;
        }
    }
    EXPECT_EQ(part, PART_COUNT);
    EXPECT_EQ(passes.back().musicTime, 48 * 64) << "the show ends on row 0 of position 48";

    const auto& audio = offlineCapturedAudio();
    EXPECT_EQ(audio.size(), 630 * passes.size());
    EXPECT_EQ(offlineCapturedChannels(), 1) << "mono unless -stereo";
    EXPECT_GT(std::count_if(audio.begin(), audio.end(), [](int16_t s) { return s != 0; }),
              static_cast<long>(audio.size() / 2));
    // The song has faded out before the show stops: its last 100 ms are silent, not a step
    // from the music to nothing (-60 dBFS is 33 of 32768).
    const std::size_t endStretch = MIXING_RATE / 10;
    ASSERT_GE(audio.size(), endStretch);
    int endPeak = 0;
    for (auto s = audio.end() - static_cast<long>(endStretch); s != audio.end(); ++s)
        endPeak = std::max(endPeak, std::abs(static_cast<int>(*s)));
    EXPECT_LT(endPeak, 33) << "the show's last 100 ms of sound";
}

// An output on its own clock plays what it pulled a while later (a sound server by seconds):
// its retraces come as what is heard passes them, so the ticks and the music's position of a
// pass agree, and a fade never runs ahead of the music it belongs to.
TEST_F(ShowWithSoundTest, ARealTimeOutputsTicksFollowWhatIsHeardNotWhatIsMixed) {
    constexpr int LATENCY_TICKS = 10;
    constexpr int LAST_TICK = 40;
    // The music time of each tick where what is mixed is heard at once.
    recordPasses(FRAMES_PER_RETRACE);
    offlineScript().keyWaiting = [] { return lastPass.tick >= LAST_TICK; };
    ASSERT_EQ(runShow({"quarterframe"}), 0);
    std::vector<uint16_t> musicTimeAtTick(LAST_TICK + 1);
    for (const PassRecord& p : passes) musicTimeAtTick.at(p.tick) = p.musicTime;

    resetOfflinePlatform();
    passes.clear();
    offlineScript().soundCard = OfflineSoundCard::REAL_TIME;
    offlineScript().soundCardLatency = LATENCY_TICKS * FRAMES_PER_RETRACE;
    int64_t renderedTicks = 0;
    auto heardTicks = [&] { return std::max<int64_t>(0, renderedTicks - LATENCY_TICKS); };
    std::vector<int64_t> heardBefore;  // what was heard before each pass, in retraces
    bool caughtUp = true;
    offlineScript().framePresented = [&] {
        passes.push_back(lastPass);
        heardBefore.push_back(heardTicks());
        renderedTicks += offlineRenderAudio(FRAMES_PER_RETRACE) / FRAMES_PER_RETRACE;
        // The timer runs on a thread of its own: the next pass reads what it has told by then.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (caughtUp && frameCounter.load() != heardTicks() &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        caughtUp = caughtUp && frameCounter.load() == heardTicks();
    };
    offlineScript().keyWaiting = [] { return lastPass.tick >= LAST_TICK; };
    ASSERT_EQ(runShow({"quarterframe"}), 0);
    EXPECT_EQ(offlineErrorLog(), "");
    EXPECT_TRUE(caughtUp) << "the timer tells every heard retrace";
    ASSERT_EQ(passes.size(), static_cast<std::size_t>(LAST_TICK + LATENCY_TICKS + 1));
    for (std::size_t i = 0; i < passes.size(); i++) {
        EXPECT_EQ(passes[i].tick, heardBefore[i]) << "pass " << i << ": the ticks heard";
        EXPECT_EQ(passes[i].musicTime, musicTimeAtTick.at(passes[i].tick))
            << "pass " << i << ": the music of that tick";
    }
    expectAllClosed("after the show");
}

TEST_F(ShowWithSoundTest, OutputModeAndDeviceFollowTheSwitchesAndTheMachine) {
    struct Case {
        std::vector<std::string> args;
        OfflineSoundCard card;
        const char* device;  // "" when the sound system is never touched
        int channels;        // of the capture output; 0 when it was never opened
        const char* errors;  // the error stream: one line when a found output would not open
    } cases[] = {
        {{"quarterframe"}, OfflineSoundCard::CAPTURE, "Offline capture", 1, ""},
        {{"quarterframe", "-stereo"}, OfflineSoundCard::CAPTURE, "Offline capture", 2, ""},
        {{"quarterframe", "-stereo", "-nosound"}, OfflineSoundCard::CAPTURE, "", 0, ""},
        {{"quarterframe"}, OfflineSoundCard::MISSING, "No Sound", 0, ""},
        {{"quarterframe"},
         OfflineSoundCard::UNOPENABLE,
         "No Sound",
         0,
         "quarterframe: cannot open the sound output 'Offline capture': the test's script refuses "
         "it; playing without sound\n"},
    };
    for (const Case& c : cases) {
        resetOfflinePlatform();
        passes.clear();
        devices.clear();
        recordPasses(630);
        offlineScript().soundCard = c.card;
        // A fifth of a second of show on "No Sound"'s real-time clock; silent, three passes.
        bool silent = *c.device == 0;
        offlineScript().keyWaiting = [silent] {
            return silent ? framesDrawn >= 3 : lastPass.tick >= 14;
        };
        std::string what = std::string(c.device) + " " + std::to_string(c.args.size());
        EXPECT_EQ(runShow(c.args), 0) << what;
        ASSERT_FALSE(devices.empty()) << what;
        EXPECT_EQ(devices.back(), c.device) << what;
        EXPECT_EQ(offlineCapturedChannels(), c.channels) << what;
        EXPECT_EQ(offlineErrorLog(), c.errors) << what;
        if (!silent) {
            EXPECT_GE(passes.back().tick, 14) << what << ": the retrace timer runs on every device";
        }
        expectAllClosed(what);
    }
}

TEST_F(ShowWithSoundTest, AnOutputLostMidShowGivesWayToNoSoundInTime) {
    recordPasses(630);
    offlineScript().soundCardLostAfter = 20 * 630;
    offlineScript().keyWaiting = [] { return lastPass.tick >= 40; };
    ASSERT_EQ(runShow({"quarterframe"}), 0);
    EXPECT_EQ(offlineErrorLog(),
              "quarterframe: the sound output 'Offline capture' went away; playing on without "
              "sound\n");
    ASSERT_GE(passes.size(), 21u);
    EXPECT_EQ(devices[19], "Offline capture");
    EXPECT_EQ(devices.back(), "No Sound");
    // No freeze and no step back: ticks and music time go on from where the output stopped.
    for (std::size_t i = 1; i < passes.size(); i++) {
        EXPECT_LT(static_cast<uint16_t>(passes[i].tick - passes[i - 1].tick), 1000)
            << i << ": no step back";
        EXPECT_GE(passes[i].musicTime, passes[i - 1].musicTime) << i;
    }
    EXPECT_GE(passes.back().tick, 40);
    EXPECT_EQ(offlineCapturedAudio().size(), 20u * 630);
    expectAllClosed("after the show");
}

// A sound server pulls in bursts, with gaps of a second or two between them: the output that
// pulls again after such a gap keeps the music, and the show waits for it, without a word.
TEST_F(ShowWithSoundTest, AnOutputThatPausesAndPullsAgainKeepsTheMusic) {
    using Clock = std::chrono::steady_clock;
    constexpr int PAUSE_PASS = 10;
    constexpr auto PAUSE = std::chrono::seconds(2);
    offlineScript().soundCard = OfflineSoundCard::REAL_TIME;
    Clock::time_point pauseEnd{};
    int64_t rendered = 0;
    offlineScript().framePresented = [&] {
        passes.push_back(lastPass);
        devices.push_back(soundSystemStatus().device);
        if (passes.size() == PAUSE_PASS) pauseEnd = Clock::now() + PAUSE;
        // The show keeps asking where the music is while the output takes nothing.
        if (Clock::now() < pauseEnd) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return;
        }
        rendered += offlineRenderAudio(630);
    };
    offlineScript().keyWaiting = [] { return lastPass.tick >= 30; };
    ASSERT_EQ(runShow({"quarterframe"}), 0);
    EXPECT_EQ(offlineErrorLog(), "");
    EXPECT_GT(passes.size(), PAUSE_PASS + 100u) << "the pause did not last";
    EXPECT_EQ(devices.back(), "Offline real-time output");
    EXPECT_EQ(static_cast<int64_t>(offlineCapturedAudio().size()), rendered);
    EXPECT_GE(rendered, 30 * 630) << "the music went on after the pause";
}

TEST_F(ShowWithSoundTest, EverySoundSystemCallCanFailAndEndsTheProgramCleanly) {
    struct Case {
        const char* call;
        SoundError error;
        const char* prefix = "MIDAS Error: ";
    } cases[] = {
        {"measureRefreshPeriod", SOUND_ERROR_NO_REFRESH},
        {"setSoundDefaults", SOUND_ERROR_BAD_CONFIG},
        {"detectSoundDevice", SOUND_ERROR_NO_DEVICE},
        {"initSound", SOUND_ERROR_DEVICE_OPEN},
        {"soundAlloc", SOUND_ERROR_OUT_OF_MEMORY},
        {"addInstrument", SOUND_ERROR_TOO_MANY_INSTRUMENTS},
        {"playModule", SOUND_ERROR_PLAYER},
        {"startRetraceTimer", SOUND_ERROR_TIMER},
        {"getPlayInfo", SOUND_ERROR_NOT_PLAYING},
        {"stopRetraceTimer", SOUND_ERROR_TIMER_NOT_RUNNING},
        {"stopModule", SOUND_ERROR_NOT_PLAYING},
        {"soundFree", SOUND_ERROR_BAD_BLOCK},
        {"removeInstrument", SOUND_ERROR_BAD_INSTRUMENT},
        {"closeSound", SOUND_ERROR_DEVICE_CLOSE, "FATAL MIDAS uninitialization failure: "},
    };
    for (const Case& c : cases) {
        resetOfflinePlatform();
        recordPasses(630);
        offlineScript().failSoundCall = c.call;
        offlineScript().keyWaiting = [] { return framesDrawn >= 3; };
        EXPECT_EQ(runShow({"quarterframe"}), 1) << c.call;
        EXPECT_EQ(offlineErrorLog(), std::string(c.prefix) + soundErrorMessage(c.error) + "\n")
            << c.call;
        EXPECT_FALSE(offlineInMode13h()) << c.call << ": text mode restored";
        expectAllClosed(c.call);
    }
}

}  // namespace

}  // namespace qf
