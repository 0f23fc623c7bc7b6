// frame_pipeline.h: screens scaled to the output size on worker threads while the show
// computes the next ones.
//
// Each frame is scaled from its own copy of video memory and the DAC, so the pictures do not
// depend on which thread made them or when: the output is the same on one core or sixteen.
// In order mode one writer thread hands the pictures on in frame order (a pipe to an
// encoder); otherwise each worker hands on its own picture as soon as it is made (files).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "capture/picture/screen_scale.h"
#include "capture/picture/screen_yuv.h"

namespace qf {

// RGB24: the exact picture, for PNG files and lossless video. YUV420P: ready for a lossy
// video encoder, in half the bytes, so the encoder converts nothing.
enum class PictureFormat { RGB24, YUV420P };

class FramePipeline {
public:
    // False stops the pipeline: the output has failed.
    using Consumer = std::function<bool(int64_t frame, const uint8_t* picture, std::size_t bytes)>;

    // In order mode, afterLast runs on the writer thread once the last picture is handed on
    // (or the consumer has failed): the place to close an encoder's input. When the system
    // gives fewer threads than asked, the pipeline makes do with them; with none, it throws
    // std::system_error.
    FramePipeline(int width, int height, PictureFormat format, int threads, bool inOrder,
                  Consumer consumer, std::function<void()> afterLast = {});
    ~FramePipeline();
    FramePipeline(const FramePipeline&) = delete;
    FramePipeline& operator=(const FramePipeline&) = delete;

    // Copies the screen and queues it; waits while every slot is busy. Frames come in
    // increasing order without gaps. False once the consumer has failed.
    bool submit(int64_t frame, const uint8_t* videoMemory, const uint8_t* dac);
    // No more frames: the threads end once the queued ones are handed on.
    void endInput();
    // endInput, then waits until every queued frame is handed on, then stops the threads. False if
    // the consumer failed at any point.
    bool finish();
    // Stops without handing on what is still queued.
    void abandon();

private:
    enum class SlotState { FREE, QUEUED, SCALING, SCALED };
    struct Slot {
        SlotState state = SlotState::FREE;
        int64_t frame = -1;
        std::vector<uint8_t> screen;  // video memory, then the DAC
        std::vector<uint8_t> picture;
    };

    void scaleLoop();
    void writeLoop();
    bool hand(Slot& slot);

    PictureFormat format_;
    ScreenScale plan_;
    YuvScale yuvPlan_;
    bool inOrder_;
    Consumer consumer_;
    std::function<void()> afterLast_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int64_t nextToScale_ = 0, nextToWrite_ = 0, submitted_ = 0;
    bool closing_ = false, failed_ = false;
    int scalers_ = 0;
    std::vector<std::thread> threads_;
};

// The pictures in flight stay within this many bytes, whatever the threads asked for: at
// 8192x8192 RGB (192 MiB a picture) two threads scale, in five pictures.
constexpr std::size_t PIPELINE_PICTURE_BUDGET_BYTES = std::size_t{1} << 30;
// The scaling threads the pipeline starts for pictures of this size when asked for threads.
int scalerThreadsWithin(std::size_t pictureBytes, int threads);

// Scaling threads for this machine: the cores this process may run on, less one for the show,
// at most this many.
constexpr int MAX_DEFAULT_SCALER_THREADS = 8;
int defaultScalerThreads();

}  // namespace qf
