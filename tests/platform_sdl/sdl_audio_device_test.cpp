// The SDL audio output, with SDL's "disk" driver writing what it is given to a file: the
// player runs for a second through the real device and its callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "music/module_image.h"
#include "music/sound_mixer.h"
#include "music/sound_system.h"
#include "tests/support/module_image_builder.h"

namespace qf {

namespace {

int retraces;
int64_t firstRetraceFrame = -1, lastRetraceFrame = -1;
// Runs on SDL's audio thread, inside the mix: the mixer's count is exactly this tick's frame.
void countRetrace() {
    lastRetraceFrame = mixerFramesMixed();
    if (retraces++ == 0) firstRetraceFrame = lastRetraceFrame;
}

TEST(SdlAudioDeviceTest, PlaysTheModuleIntoTheDiskDriversFile) {
    std::string path = std::string(QF_BINARY_DIR) + "/sdl_disk_audio.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    resetSoundSystem();

    ASSERT_EQ(measureRefreshPeriod(), SOUND_OK);
    ASSERT_EQ(setSoundDefaults(), SOUND_OK);
    ASSERT_EQ(detectSoundDevice(), SOUND_OK);
    EXPECT_STREQ(soundSystemStatus().device, "SDL audio output");
    outputMode = OUTPUT_MODE_MONO;
    ASSERT_EQ(initSound(), SOUND_OK);
    ModuleImage image;
    image.bytes = layOutModuleImage(smallSong());
    loadModuleImage(&image);
    ASSERT_EQ(playModule(&image), SOUND_OK);
    ASSERT_EQ(startRetraceTimer(refreshPeriod, countRetrace), SOUND_OK);
    // The output latency getPlayInfo compensates: frames mixed but not yet heard, sampled
    // through the second.
    int64_t latencyMin = INT64_MAX, latencyMax = 0, latencySum = 0, readings = 0;
    for (int i = 0; i < 100; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        SoundSystemStatus s = soundSystemStatus();
        int64_t latency = s.framesMixed - s.framesHeard;
        latencyMin = std::min(latencyMin, latency);
        latencyMax = std::max(latencyMax, latency);
        latencySum += latency;
        readings++;
    }
    std::printf("output latency: %.1f ms mean, %.1f..%.1f ms\n",
                latencySum * 1000.0 / readings / 44100, latencyMin * 1000.0 / 44100,
                latencyMax * 1000.0 / 44100);
    // One buffer queued plus the one being played out: from 11.6 ms, to 23.2 ms and up to
    // 10 ms more after a late callback, whose bound holds for the next 100 ms.
    EXPECT_GE(latencyMin, 512);
    EXPECT_LE(latencyMax, 1024 + 441);
    EXPECT_STREQ(soundSystemStatus().device, "SDL audio output") << "the output was not lost";
    ASSERT_EQ(stopRetraceTimer(), SOUND_OK);
    ASSERT_EQ(stopModule(&image), SOUND_OK);
    freeModuleImage(&image);
    ASSERT_EQ(closeSound(), SOUND_OK);
    // Read once the device is closed: SDL's thread may pull more up to the moment it stops.
    int64_t mixed = soundSystemStatus().framesMixed;

    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
    // Every frame the device pulled went to the file, 16-bit mono.
    EXPECT_EQ(static_cast<int64_t>(bytes.size()), 2 * mixed);
    // The driver paces itself like a sound card: about a second of audio in a second.
    EXPECT_GT(mixed, 44100 / 2);
    EXPECT_LT(mixed, 44100 * 2);
    // One tick every 630 frames of audio, however SDL slices its pulls.
    ASSERT_GT(retraces, 1);
    EXPECT_EQ(lastRetraceFrame - firstRetraceFrame, int64_t{630} * (retraces - 1));
    EXPECT_LE(lastRetraceFrame, mixed);
    const int16_t* samples = reinterpret_cast<const int16_t*>(bytes.data());
    int64_t loud = 0;
    for (std::size_t i = 0; i < bytes.size() / 2; i++) loud += std::abs(samples[i]) > 256;
    EXPECT_GT(loud, mixed / 4) << "the file holds music, not silence";
    std::remove(path.c_str());
}

}  // namespace

}  // namespace qf
