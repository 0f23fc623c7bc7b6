// The frame pipeline: screens scaled on worker threads, handed on in frame order.
#include "capture/picture/frame_pipeline.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "base/platform.h"
#include "base/screen.h"
#include "platform/common/dac.h"

namespace qf {

namespace {
constexpr int SLOTS_PER_THREAD = 2;  // one being scaled, one waiting, per thread
}  // namespace

int scalerThreadsWithin(std::size_t pictureBytes, int threads) {
    // Each thread holds SLOTS_PER_THREAD pictures and there is one slot more; past the budget a
    // large picture gets fewer threads, down to one, rather than more memory.
    std::size_t pictures = PIPELINE_PICTURE_BUDGET_BYTES / std::max<std::size_t>(pictureBytes, 1);
    std::size_t fit = pictures > 1 ? (pictures - 1) / SLOTS_PER_THREAD : 0;
    return static_cast<int>(
        std::clamp<std::size_t>(fit, 1, static_cast<std::size_t>(std::max(threads, 1))));
}

int defaultScalerThreads() {
    return std::clamp(platformCoreCount() - 1, 1, MAX_DEFAULT_SCALER_THREADS);
}

FramePipeline::FramePipeline(int width, int height, PictureFormat format, int threads, bool inOrder,
                             Consumer consumer, std::function<void()> afterLast)
    : format_(format),
      inOrder_(inOrder),
      consumer_(std::move(consumer)),
      afterLast_(std::move(afterLast)) {
    if (format_ == PictureFormat::RGB24)
        plan_ = planScreenScale(width, height);
    else
        yuvPlan_ = planYuvScale(width, height);
    std::size_t pictureBytes = format_ == PictureFormat::RGB24
                                   ? static_cast<std::size_t>(width) * height * 3
                                   : yuvFrameBytes(width, height);
    threads = scalerThreadsWithin(pictureBytes, threads);
    slots_.resize(static_cast<std::size_t>(SLOTS_PER_THREAD * threads + 1));
    for (Slot& slot : slots_) {
        slot.screen.resize(FRAME_BUFFER_BYTES + DAC_BYTES);
        // Cleared once: the bars around a letterboxed picture are never drawn over.
        if (format_ == PictureFormat::RGB24) {
            slot.picture.assign(pictureBytes, 0);
        } else {
            slot.picture.resize(pictureBytes);
            clearYuvFrame(yuvPlan_, slot.picture.data());
        }
    }
    // The writer first: without it nothing is handed on. Scalers as many as the system gives,
    // down to one; the pictures are the same however many there are.
    try {
        if (inOrder_)
            threads_.emplace_back([this] {
                writeLoop();
                if (afterLast_) afterLast_();
            });
        for (int i = 0; i < threads; i++) {
            try {
                threads_.emplace_back([this] { scaleLoop(); });
                scalers_++;
            } catch (const std::system_error&) {
                if (scalers_ == 0) throw;
                break;
            }
        }
    } catch (...) {
        abandon();  // no thread may outlive a pipeline that was never made
        throw;
    }
}

FramePipeline::~FramePipeline() { abandon(); }

bool FramePipeline::submit(int64_t frame, const uint8_t* videoMemory, const uint8_t* dac) {
    std::unique_lock lock(mutex_);
    Slot& slot = slots_[static_cast<std::size_t>(frame % static_cast<int64_t>(slots_.size()))];
    changed_.wait(lock, [&] { return failed_ || slot.state == SlotState::FREE; });
    if (failed_) return false;
    std::memcpy(slot.screen.data(), videoMemory, FRAME_BUFFER_BYTES);
    std::memcpy(slot.screen.data() + FRAME_BUFFER_BYTES, dac, DAC_BYTES);
    slot.frame = frame;
    slot.state = SlotState::QUEUED;
    submitted_ = frame + 1;
    changed_.notify_all();
    return true;
}

bool FramePipeline::hand(Slot& slot) {
    return consumer_(slot.frame, slot.picture.data(), slot.picture.size());
}

void FramePipeline::scaleLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Frames are taken in order, so the writer never waits for a frame nobody has taken.
        auto next = [&]() -> Slot& {
            return slots_[static_cast<std::size_t>(nextToScale_ %
                                                   static_cast<int64_t>(slots_.size()))];
        };
        changed_.wait(lock, [&] {
            return failed_ || (nextToScale_ < submitted_ && next().state == SlotState::QUEUED) ||
                   (closing_ && nextToScale_ >= submitted_);
        });
        if (failed_ || nextToScale_ >= submitted_) return;
        Slot& slot = next();
        nextToScale_++;
        slot.state = SlotState::SCALING;
        lock.unlock();
        const uint8_t* dac = slot.screen.data() + FRAME_BUFFER_BYTES;
        if (format_ == PictureFormat::RGB24)
            renderScreenImage(plan_, slot.screen.data(), dac, slot.picture.data());
        else
            renderScreenYuv(yuvPlan_, slot.screen.data(), dac, slot.picture.data());
        bool ok = inOrder_ || hand(slot);
        lock.lock();
        if (!ok) failed_ = true;
        slot.state = inOrder_ ? SlotState::SCALED : SlotState::FREE;
        changed_.notify_all();
    }
}

void FramePipeline::writeLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        Slot& slot =
            slots_[static_cast<std::size_t>(nextToWrite_ % static_cast<int64_t>(slots_.size()))];
        changed_.wait(lock, [&] {
            return failed_ || (slot.state == SlotState::SCALED && slot.frame == nextToWrite_) ||
                   (closing_ && nextToWrite_ >= submitted_);
        });
        if (failed_ || nextToWrite_ >= submitted_) return;
        lock.unlock();
        bool ok = hand(slot);
        lock.lock();
        if (!ok) failed_ = true;
        slot.state = SlotState::FREE;
        nextToWrite_++;
        changed_.notify_all();
    }
}

void FramePipeline::endInput() {
    std::lock_guard lock(mutex_);
    closing_ = true;
    changed_.notify_all();
}

bool FramePipeline::finish() {
    endInput();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    return !failed_;
}

void FramePipeline::abandon() {
    {
        std::lock_guard lock(mutex_);
        failed_ = true;
        changed_.notify_all();
    }
    for (std::thread& t : threads_) t.join();
    threads_.clear();
}

}  // namespace qf
