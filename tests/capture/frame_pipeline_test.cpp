// Scaling on worker threads: pictures come out in frame order and exactly as the scaler makes
// them one at a time, and a failing consumer stops the producer.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "base/screen.h"
#include "capture/picture/frame_pipeline.h"
#include "capture/picture/screen_scale.h"
#include "capture/picture/screen_yuv.h"
#include "platform/common/dac.h"

namespace qf {

namespace {

constexpr int W = 640, H = 360;  // pillarboxed, so the bars are part of the comparison

// Frame k: a screen and a DAC that differ from every other frame's.
void screenOf(int k, std::vector<uint8_t>& pixels, uint8_t* dac) {
    pixels.resize(FRAME_BUFFER_BYTES);
    for (std::size_t i = 0; i < pixels.size(); i++) pixels[i] = static_cast<uint8_t>(i * 7 + k);
    for (int i = 0; i < DAC_BYTES; i++) dac[i] = static_cast<uint8_t>((i + 3 * k) & 63);
}

TEST(FramePipeline, InOrderAndTheSameAsScalingOneByOne) {
    constexpr int FRAMES = 24;
    for (bool inOrder : {true, false})
        for (PictureFormat format : {PictureFormat::RGB24, PictureFormat::YUV420P}) {
            std::mutex mutex;
            std::vector<int64_t> order;
            std::vector<std::vector<uint8_t>> got(FRAMES);
            FramePipeline pipeline(W, H, format, 4, inOrder,
                                   [&](int64_t f, const uint8_t* rgb, std::size_t n) {
                                       std::lock_guard lock(mutex);
                                       order.push_back(f);
                                       got[f].assign(rgb, rgb + n);
                                       return true;
                                   });
            std::vector<uint8_t> pixels;
            uint8_t dac[DAC_BYTES];
            for (int k = 0; k < FRAMES; k++) {
                screenOf(k, pixels, dac);
                ASSERT_TRUE(pipeline.submit(k, pixels.data(), dac));
                std::memset(pixels.data(), 0, pixels.size());  // the show draws on at once
            }
            ASSERT_TRUE(pipeline.finish());
            ASSERT_EQ(order.size(), static_cast<std::size_t>(FRAMES));
            for (int k = 0; k < FRAMES; k++) {
                if (inOrder) {
                    EXPECT_EQ(order[k], k);
                }
                std::vector<uint8_t> expected;
                screenOf(k, pixels, dac);
                if (format == PictureFormat::RGB24) {
                    renderScreenImage(pixels.data(), dac, W, H, expected);
                } else {
                    YuvScale plan = planYuvScale(W, H);
                    expected.resize(yuvFrameBytes(W, H));
                    clearYuvFrame(plan, expected.data());
                    renderScreenYuv(plan, pixels.data(), dac, expected.data());
                }
                EXPECT_EQ(got[k], expected) << "frame " << k << (inOrder ? " in order" : "");
            }
        }
}

TEST(FramePipeline, AFailingConsumerStopsTheProducer) {
    std::atomic<int> handed{0};
    FramePipeline pipeline(W, H, PictureFormat::RGB24, 2, true,
                           [&](int64_t f, const uint8_t*, std::size_t) {
                               handed++;
                               return f < 3;
                           });
    std::vector<uint8_t> pixels;
    uint8_t dac[DAC_BYTES];
    screenOf(0, pixels, dac);
    int accepted = 0;
    while (accepted < 1000 && pipeline.submit(accepted, pixels.data(), dac)) accepted++;
    EXPECT_LT(accepted, 1000);
    EXPECT_FALSE(pipeline.finish());
    EXPECT_EQ(handed.load(), 4);
}

}  // namespace

}  // namespace qf
