// latest_frame.h: hands the newest presented frame from the show to the display.
//
// The show hands over frames at its own pace (latest_frame_pace.h); the display shows one per
// refresh. Neither side may block the other, so the frames go through three slots: the show fills
// its own slot and swaps it with the middle one; the display swaps the middle one for its own
// only when a newer frame has arrived there. Frames the display cannot show are overwritten in
// the middle slot without ever being looked at. One writer thread, one reader thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/screen.h"
#include "platform/common/dac.h"

namespace qf {

// What a VGA card shows at one moment: video memory and the DAC's 6-bit components.
struct ScreenFrame {
    uint8_t pixels[FRAME_BUFFER_BYTES];
    uint8_t dac[DAC_BYTES];
};

struct LatestFrame {
    ScreenFrame slots[3] = {};
    std::atomic<uint8_t> middle{1};  // slot index, plus LATEST_FRAME_FRESH when not yet taken
    uint8_t back = 2;                // the writer's slot
    uint8_t front = 0;               // the reader's slot
};

constexpr uint8_t LATEST_FRAME_FRESH = 0x80;

// All slots black, nothing fresh. Neither thread may be using the exchange meanwhile.
void latestFrameReset(LatestFrame& exchange);

// Writer: the slot to fill, then publish it as the newest frame.
ScreenFrame& latestFrameBack(LatestFrame& exchange);
void latestFramePublish(LatestFrame& exchange);

// Reader: the newest frame if one was published since the last take, else nullptr. The frame
// stays the reader's own until the next successful take.
const ScreenFrame* latestFrameTake(LatestFrame& exchange);
// Reader: the frame taken last (all black before the first take).
const ScreenFrame& latestFrameFront(const LatestFrame& exchange);

}  // namespace qf
