// The loaded module as the player sees it, and playback on the capture output: the S3M file
// handed to libopenmpt, the retrace timer on the sample clock, what getPlayInfo reports.
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <map>
#include <thread>

#include "music/module_s3m.h"
#include "tests/music/music_fixture.h"

namespace qf {

namespace {

struct PlayerTest : MusicTest {};

uint16_t le16(const std::vector<uint8_t>& b, std::size_t at) { return readLe16(b.data() + at); }
uint32_t le32(const std::vector<uint8_t>& b, std::size_t at) { return readLe32(b.data() + at); }

TEST_F(PlayerTest, TheS3mFileAgreesWithTheModuleImage) {
    FixtureModule song = smallSong();
    song.panning[0] = -64;
    song.panning[1] = 64;
    image.bytes = layOutModuleImage(song);
    loadModuleImage(&image);
    std::vector<uint8_t> file = writeS3m(describeLoadedModule(image));

    openmpt_module* player = openmpt_module_create_from_memory2(
        file.data(), file.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(player, nullptr);
    ASSERT_GE(openmpt_module_get_num_orders(player), static_cast<int>(song.orders.size()));
    for (std::size_t i = 0; i < song.orders.size(); i++)
        EXPECT_EQ(openmpt_module_get_order_pattern(player, static_cast<int>(i)), song.orders[i]);
    EXPECT_EQ(openmpt_module_get_num_channels(player), song.channelCount);
    EXPECT_EQ(openmpt_module_get_num_patterns(player), static_cast<int>(song.patterns.size()));
    EXPECT_EQ(openmpt_module_get_num_samples(player), static_cast<int>(song.instruments.size()));
    openmpt_module_destroy(player);

    // Each instrument header of the file carries the image's sample length (0 for the empty one).
    int orders = le16(file, 32), instruments = le16(file, 34);
    ASSERT_EQ(instruments, static_cast<int>(song.instruments.size()));
    for (int i = 0; i < instruments; i++) {
        std::size_t at = 16u * le16(file, 96 + orders + 2 * i);
        uint16_t stored = image.samples[i] ? song.instruments[i].length : 0;
        EXPECT_EQ(le32(file, at + 16), stored) << "instrument " << i;
    }
}

TEST_F(PlayerTest, DescriptionCarriesHeaderPatternsAndRegisteredSamples) {
    FixtureModule song = smallSong(3);
    song.tempo = 32;  // stands for the default tempo
    song.panning[1] = 17;
    song.instruments[0].looping = 1;
    song.instruments[0].loopStart = 8;
    song.instruments[0].loopEnd = 40;
    image.bytes = layOutModuleImage(song);
    loadModuleImage(&image);
    S3mModule module = describeLoadedModule(image);
    EXPECT_EQ(module.initialTempo, 125);
    EXPECT_EQ(module.initialSpeed, 3);
    EXPECT_EQ(module.channelCount, 2);
    EXPECT_EQ(module.channelPanning[0], -64);
    EXPECT_EQ(module.channelPanning[1], 17);
    EXPECT_EQ(module.orders, song.orders);
    EXPECT_EQ(module.patterns, song.patterns);
    ASSERT_EQ(module.instruments.size(), 3u);
    EXPECT_EQ(module.instruments[0].sample,
              std::vector<uint8_t>(image.samples[0], image.samples[0] + 64));
    EXPECT_EQ(module.instruments[0].loopStart, 8u);
    EXPECT_EQ(module.instruments[0].loopEnd, 40u);
    EXPECT_TRUE(module.instruments[0].looping);
    EXPECT_EQ(module.instruments[1].c2Rate, 16726u);
    EXPECT_TRUE(module.instruments[2].sample.empty());
    EXPECT_EQ(module.instruments[0].name, "bass");
}

TEST_F(PlayerTest, RetraceTicksOncePerRefreshPeriodOfAudio) {
    startSound(smallSong());
    offlineRenderAudio(629);
    EXPECT_EQ(retraces, 0);
    offlineRenderAudio(1);
    EXPECT_EQ(retraces, 1);
    // However the output slices its pulls, 70 ticks per second of audio.
    for (int frames : {1, 100, 441, 1000, 4410, 44100 - 5952}) offlineRenderAudio(frames);
    EXPECT_EQ(soundSystemStatus().framesMixed, 44100 + 630);
    EXPECT_EQ(retraces, 71);
    for (int i = 0; i < 3 * 70; i++) offlineRenderAudio(630);
    EXPECT_EQ(retraces, 4 * 70 + 1);
}

TEST_F(PlayerTest, PlaysThroughPositionFortyEightAndStaysAtTheEnd) {
    startSound(smallSong());
    std::vector<int> positions;
    PlayInfo info{};
    int silentAfterEnd = 0;
    for (int pass = 0; pass < 70 * 200 && silentAfterEnd < 70; pass++) {
        offlineRenderAudio(630);
        info = heard();
        if (positions.empty() || positions.back() != info.position)
            positions.push_back(info.position);
        const auto& audio = offlineCapturedAudio();
        bool silent = std::all_of(audio.end() - 630, audio.end(), [](int16_t s) { return s == 0; });
        silentAfterEnd = silent && info.position == 48 ? silentAfterEnd + 1 : 0;
    }
    std::vector<int> expected(49);
    for (int i = 0; i < 49; i++) expected[i] = i;
    EXPECT_EQ(positions, expected) << "every position once, in order, and no loop back to 0";
    EXPECT_EQ(info.row, 63);
    EXPECT_EQ(silentAfterEnd, 70) << "the song ended and the output fell silent";
}

TEST_F(PlayerTest, PlayInfoFollowsWhatIsHeardNotWhatIsMixed) {
    // The same song twice: once without latency for reference, once with an output that holds
    // 3 ticks' worth of frames. The second must report the reference's row of 3 ticks earlier.
    constexpr int STEP = 64;
    constexpr int64_t LATENCY = 30 * STEP;
    std::map<int64_t, std::pair<int, int>> reference;
    startSound(smallSong());
    for (int64_t frames = STEP; frames <= 44100 * 8; frames += STEP) {
        offlineRenderAudio(STEP);
        PlayInfo p = heard();
        reference[frames] = {p.position, p.row};
    }
    resetSoundSystem();
    resetOfflinePlatform();
    offlineScript().soundCardLatency = LATENCY;
    startSound(smallSong());
    int changes = 0;
    for (int64_t frames = STEP; frames <= 44100 * 8; frames += STEP) {
        offlineRenderAudio(STEP);
        PlayInfo p = heard();
        std::pair<int, int> expected =
            frames <= LATENCY ? std::pair{0, 0} : reference[frames - LATENCY];
        ASSERT_EQ(std::pair(int(p.position), int(p.row)), expected) << frames;
        changes += reference[frames] != expected;
    }
    EXPECT_GT(changes, 100) << "the latency is long enough to matter";
    EXPECT_EQ(soundSystemStatus().framesMixed - soundSystemStatus().framesHeard, LATENCY);
}

// A retrace the timer tells only when it may: the n-th waits until the test lets it go.
std::atomic<int> retraceWaiting{0};
std::atomic<int> retracesLetGo{0};
void retraceWhenLetGo() {
    int n = retraces + 1;
    retraceWaiting = n;
    while (retracesLetGo < n) std::this_thread::sleep_for(std::chrono::microseconds(100));
    retraces = n;
}

bool within(std::chrono::seconds limit, const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

// A pass reads the tick count, then the position. With a real-time output the timer tells each
// retrace a little after it is heard; meanwhile the position must stay with the ticks told, or
// a part that begins on it counts its fade from a tick more than a tick before its music.
TEST_F(PlayerTest, ARealTimePositionKeepsToTheRetracesTold) {
    constexpr int TICKS = 8 * 70;
    // Where each retrace falls, what the player is at: the capture output, told at once.
    std::vector<std::pair<int, int>> atRetrace(TICKS + 1);
    startSound(smallSong());
    for (int tick = 1; tick <= TICKS; tick++) {
        offlineRenderAudio(FRAMES_PER_RETRACE);
        PlayInfo p = heard();
        atRetrace[tick] = {p.position, p.row};
    }
    resetSoundSystem();
    resetOfflinePlatform();
    retraces = 0;
    retraceWaiting = 0;
    retracesLetGo = 0;
    offlineScript().soundCard = OfflineSoundCard::REAL_TIME;
    struct LetAllGo {  // however the test ends, the timer's thread can be stopped
        ~LetAllGo() { retracesLetGo = std::numeric_limits<int>::max(); }
    } letAllGo;
    startSound(smallSong(), false, retraceWhenLetGo);
    // Half a retrace ahead, so that each step's frames are heard past the retrace that falls
    // due in it.
    offlineRenderAudio(FRAMES_PER_RETRACE / 2);
    int ahead = 0;
    for (int tick = 1; tick < TICKS; tick++) {
        offlineRenderAudio(FRAMES_PER_RETRACE);
        ASSERT_TRUE(within(std::chrono::seconds(5), [&] { return retraceWaiting == tick; }))
            << "retrace " << tick << " falls due";
        PlayInfo p = heard();
        ASSERT_EQ(std::pair(int(p.position), int(p.row)), atRetrace[tick])
            << "retrace " << tick << " not told yet: the music up to it";
        retracesLetGo = tick;
        ASSERT_TRUE(within(std::chrono::seconds(5), [&] { return retraces == tick; }));
        ahead += atRetrace[tick + 1] != atRetrace[tick];
    }
    EXPECT_GT(ahead, 100) << "rows change often enough for a position ahead to be seen";
}

TEST_F(PlayerTest, StereoRendersInterleavedWithTheChannelPanning) {
    FixtureModule song = smallSong();
    song.panning[0] = -64;  // bass left
    song.panning[1] = 64;   // hat right
    // Only the bass plays: every hat note removed.
    song.patterns = {packPattern({{0, 0, 0x40, 1}})};
    song.orders = {0, 0};
    startSound(song, true);
    offlineRenderAudio(44100 / 4);
    const auto& audio = offlineCapturedAudio();
    ASSERT_EQ(offlineCapturedChannels(), 2);
    ASSERT_EQ(audio.size(), 2u * 44100 / 4);
    double left = 0, right = 0;
    for (std::size_t i = 0; i < audio.size(); i += 2) {
        left += std::abs(audio[i]);
        right += std::abs(audio[i + 1]);
    }
    EXPECT_GT(left, 0);
    // Not hard-panned: the separation is softened, but the bass stays clearly on the left.
    EXPECT_GT(right, 0);
    EXPECT_GT(left, 2 * right);
}

}  // namespace

}  // namespace qf
