// "No Sound": pulls the mixer in real time on its own thread, and stops pulling on close.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "base/sound_device.h"

namespace qf {

namespace {

std::atomic<int64_t> pulled;
void countPull(int16_t* samples, int frames, void*) {
    samples[2 * frames - 1] = 1;  // the whole stereo buffer is there to be written
    pulled += frames;
}

TEST(NoSoundDeviceTest, PullsAtTheMixingRateUntilClosed) {
    pulled = 0;
    ASSERT_TRUE(noSoundDevice.detect());
    auto opened = std::chrono::steady_clock::now();
    ASSERT_TRUE(noSoundDevice.open(44100, 2, countPull, nullptr));
    EXPECT_FALSE(noSoundDevice.open(44100, 2, countPull, nullptr)) << "one stream at a time";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    noSoundDevice.close();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
    int64_t atClose = pulled.load();
    // Loose below: a busy machine may delay the thread. Never ahead of the clock.
    EXPECT_GT(atClose, 44100 * 3 / 10 / 3);
    EXPECT_LE(atClose, seconds * 44100 + 1);
    EXPECT_EQ(noSoundDevice.framesHeard(), atClose) << "nothing is buffered";
    EXPECT_FALSE(noSoundDevice.lost());
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(pulled.load(), atClose) << "no pull after close";
    noSoundDevice.close();  // closing twice is harmless
}

}  // namespace

}  // namespace qf
