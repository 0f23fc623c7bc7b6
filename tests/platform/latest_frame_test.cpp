// The hand-over of presented frames from the show thread to the display thread.
#include "platform/common/latest_frame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

namespace qf {

namespace {

void fill(ScreenFrame& frame, uint8_t value) {
    std::memset(frame.pixels, value, sizeof frame.pixels);
    std::memset(frame.dac, value, sizeof frame.dac);
}

void publish(LatestFrame& exchange, uint8_t value) {
    fill(latestFrameBack(exchange), value);
    latestFramePublish(exchange);
}

// A frame is whole when every byte of it comes from the same publish.
bool whole(const ScreenFrame& frame, uint8_t value) {
    for (uint8_t p : frame.pixels)
        if (p != value) return false;
    for (uint8_t d : frame.dac)
        if (d != value) return false;
    return true;
}

TEST(LatestFrame, TakesOnlyTheNewestFrameAndOnlyOnce) {
    auto exchange = std::make_unique<LatestFrame>();
    EXPECT_EQ(latestFrameTake(*exchange), nullptr) << "nothing presented yet";
    EXPECT_TRUE(whole(latestFrameFront(*exchange), 0)) << "black before the first frame";

    publish(*exchange, 1);
    publish(*exchange, 2);
    publish(*exchange, 3);
    const ScreenFrame* taken = latestFrameTake(*exchange);
    ASSERT_NE(taken, nullptr);
    EXPECT_TRUE(whole(*taken, 3)) << "frames 1 and 2 were never going to be seen";
    EXPECT_EQ(latestFrameTake(*exchange), nullptr) << "no new frame since the last take";
    EXPECT_EQ(&latestFrameFront(*exchange), taken);
}

TEST(LatestFrame, TheWriterNeverTouchesTheFrameBeingShown) {
    auto exchange = std::make_unique<LatestFrame>();
    publish(*exchange, 7);
    const ScreenFrame* shown = latestFrameTake(*exchange);
    ASSERT_NE(shown, nullptr);
    for (int value = 8; value < 20; value++) publish(*exchange, static_cast<uint8_t>(value));
    EXPECT_TRUE(whole(*shown, 7));
    const ScreenFrame* next = latestFrameTake(*exchange);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(whole(*next, 19));
}

TEST(LatestFrame, AResetExchangeStartsOver) {
    auto exchange = std::make_unique<LatestFrame>();
    publish(*exchange, 5);
    latestFrameReset(*exchange);
    EXPECT_EQ(latestFrameTake(*exchange), nullptr);
    publish(*exchange, 6);
    const ScreenFrame* taken = latestFrameTake(*exchange);
    ASSERT_NE(taken, nullptr);
    EXPECT_TRUE(whole(*taken, 6));
}

// Two threads as in the real-time show: every frame the reader gets is whole and never older
// than the one it had. Each frame carries its 16-bit sequence number in every pair of bytes.
void fillSequence(ScreenFrame& frame, uint16_t sequence) {
    for (std::size_t i = 0; i < sizeof frame.pixels; i += 2)
        std::memcpy(&frame.pixels[i], &sequence, 2);
    for (std::size_t i = 0; i < sizeof frame.dac; i += 2) std::memcpy(&frame.dac[i], &sequence, 2);
}

bool wholeSequence(const ScreenFrame& frame, uint16_t* sequence) {
    std::memcpy(sequence, frame.pixels, 2);
    for (std::size_t i = 0; i < sizeof frame.pixels; i += 2)
        if (std::memcmp(&frame.pixels[i], sequence, 2) != 0) return false;
    for (std::size_t i = 0; i < sizeof frame.dac; i += 2)
        if (std::memcmp(&frame.dac[i], sequence, 2) != 0) return false;
    return true;
}

TEST(LatestFrame, ConcurrentFramesArriveWholeAndInOrder) {
    auto exchange = std::make_unique<LatestFrame>();
    constexpr uint16_t FRAMES = 5000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (uint16_t n = 1; n <= FRAMES; n++) {
            fillSequence(latestFrameBack(*exchange), n);
            latestFramePublish(*exchange);
        }
        done.store(true);
    });
    uint16_t lastSeen = 0;
    int torn = 0, backwards = 0;
    auto check = [&](const ScreenFrame& frame) {
        uint16_t sequence;
        if (!wholeSequence(frame, &sequence)) torn++;
        if (sequence <= lastSeen) backwards++;
        lastSeen = sequence;
    };
    while (!done.load())
        if (const ScreenFrame* frame = latestFrameTake(*exchange)) check(*frame);
    writer.join();
    if (const ScreenFrame* frame = latestFrameTake(*exchange)) check(*frame);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(backwards, 0);
    EXPECT_EQ(lastSeen, FRAMES) << "the last frame arrives";
}

}  // namespace

}  // namespace qf
