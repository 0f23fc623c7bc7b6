// The newest presented frame, handed from the show to the display.
#include "platform/common/latest_frame.h"

#include <cstring>

namespace qf {

namespace {
constexpr uint8_t SLOT_MASK = 0x03;
}

void latestFrameReset(LatestFrame& exchange) {
    std::memset(exchange.slots, 0, sizeof exchange.slots);
    exchange.front = 0;
    exchange.middle.store(1, std::memory_order_relaxed);
    exchange.back = 2;
}

ScreenFrame& latestFrameBack(LatestFrame& exchange) { return exchange.slots[exchange.back]; }

void latestFramePublish(LatestFrame& exchange) {
    // Release: the reader that sees the fresh mark sees the whole frame.
    uint8_t previous =
        exchange.middle.exchange(exchange.back | LATEST_FRAME_FRESH, std::memory_order_acq_rel);
    exchange.back = previous & SLOT_MASK;
}

const ScreenFrame* latestFrameTake(LatestFrame& exchange) {
    if (!(exchange.middle.load(std::memory_order_relaxed) & LATEST_FRAME_FRESH)) return nullptr;
    uint8_t previous = exchange.middle.exchange(exchange.front, std::memory_order_acq_rel);
    exchange.front = previous & SLOT_MASK;
    return &exchange.slots[exchange.front];
}

const ScreenFrame& latestFrameFront(const LatestFrame& exchange) {
    return exchange.slots[exchange.front];
}

}  // namespace qf
