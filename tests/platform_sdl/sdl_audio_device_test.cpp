// The SDL audio output, with SDL's "disk" driver writing what it is given to a file: the
// player runs for a second through the real device and its callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "music/module_image.h"
#include "music/module_s3m.h"
#include "music/sound_mixer.h"
#include "music/sound_system.h"
#include "tests/support/module_image_builder.h"

namespace qf {

namespace {

std::atomic<int> retraces;
std::atomic<int64_t> firstRetraceFrame = -1, lastRetraceFrame = -1;
bool retracesInOrder = true;
// Runs on the sound system's timer thread, as what is heard passes each retrace's frame.
void countRetrace() {
    int64_t heard = soundSystemStatus().framesHeard;
    retracesInOrder = retracesInOrder && heard >= lastRetraceFrame;
    lastRetraceFrame = heard;
    if (retraces++ == 0) firstRetraceFrame = heard;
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
    // One buffer queued plus the one being played out: up to 23.2 ms, and up to 10 ms more
    // after a late callback, whose bound holds for the next 100 ms; never less than nothing.
    // (A reading taken while SDL's thread mixes sees a buffer pulled but not yet mixed: how
    // low it goes depends on when that thread runs.)
    EXPECT_GE(latencyMin, 0);
    EXPECT_GT(latencyMax, 0) << "what is heard is not told from what is mixed";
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
    const auto* samples = reinterpret_cast<const int16_t*>(bytes.data());
    auto fileFrames = static_cast<int64_t>(bytes.size() / 2);  // 16-bit mono
    // The driver paces itself like a sound card: about a second of audio in a second.
    EXPECT_GT(mixed, 44100 / 2);
    EXPECT_LT(mixed, 44100 * 2);
    // One tick every 630 frames heard, however SDL slices its pulls: each when its frame is
    // heard, give or take the step by which the heard position moves (under a buffer).
    ASSERT_GT(retraces, 1);
    EXPECT_TRUE(retracesInOrder);
    EXPECT_GT(lastRetraceFrame - firstRetraceFrame, int64_t{630} * (retraces - 2));
    EXPECT_LT(lastRetraceFrame - firstRetraceFrame, int64_t{630} * retraces);
    EXPECT_LE(lastRetraceFrame, mixed);

    // What the file holds against what the mixer makes of the song, rendered again here. How
    // many buffers SDL's thread wrote before the song began and after it stopped, and whether
    // it wrote silence of its own while the device was paused or closing, depends on when that
    // thread ran: so the song is found in the file, and only its frames are compared.
    EXPECT_GE(fileFrames, mixed) << "a pulled buffer did not reach the file";
    std::vector<int16_t> song(static_cast<std::size_t>(fileFrames));
    ModuleImage again;  // loading lays an image out in place: a fresh one
    again.bytes = layOutModuleImage(smallSong());
    loadModuleImage(&again);
    mixerOpen(44100, 1);
    ASSERT_EQ(mixerStartModule(writeS3m(describeLoadedModule(again))), SOUND_OK);
    for (std::size_t at = 0; at < song.size(); at += 1000)
        mixSound(song.data() + at, static_cast<int>(std::min<std::size_t>(1000, song.size() - at)),
                 nullptr);
    mixerClose();
    freeModuleImage(&again);
    auto firstSound = [](const int16_t* s, int64_t n) {
        return std::find_if(s, s + n, [](int16_t v) { return v != 0; }) - s;
    };
    int64_t songStart = firstSound(song.data(), fileFrames);
    int64_t fileStart = firstSound(samples, fileFrames);
    ASSERT_LT(fileStart, fileFrames) << "the file holds only silence";
    int64_t lead = fileStart - songStart;  // the silence before the song began
    ASSERT_GE(lead, 0);
    int64_t fileEnd = fileFrames;
    while (fileEnd > fileStart && samples[fileEnd - 1] == 0) fileEnd--;
    EXPECT_GT(fileEnd - fileStart, mixed / 2) << "the song did not play through the second";
    int64_t differ = 0, firstDiffer = -1;
    for (int64_t i = fileStart; i < fileEnd; i++) {
        if (samples[i] == song[static_cast<std::size_t>(i - lead)]) continue;
        if (differ++ == 0) firstDiffer = i;
    }
    EXPECT_EQ(differ, 0) << "the file and the mixer differ from frame " << firstDiffer << " on";
    std::remove(path.c_str());
}

}  // namespace

}  // namespace qf
