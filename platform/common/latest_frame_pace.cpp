// Which frames the show hands to a display, and when it may rest.
#include "platform/common/latest_frame_pace.h"

namespace qf {

PaceStep paceFrame(FramePace& pace, uint16_t tick) {
    if (pace.passesAtTick == 0 || tick != pace.tick) {
        pace.tick = tick;
        pace.passesAtTick = 0;
    }
    if (pace.passesAtTick < PHASE_COUNT) pace.passesAtTick++;
    if (pace.passesAtTick == PHASE_COUNT) {
        pace.passesSinceWhole = 0;
        return PaceStep::HAND_OVER_REST;
    }
    // Counted up to the limit only: a machine that stays slow hands over every pass from then on.
    if (pace.passesSinceWhole < PASSES_BEFORE_HANDING_OVER_ANY) pace.passesSinceWhole++;
    return pace.passesSinceWhole < PASSES_BEFORE_HANDING_OVER_ANY ? PaceStep::DRAW_ON
                                                                  : PaceStep::HAND_OVER;
}

}  // namespace qf
