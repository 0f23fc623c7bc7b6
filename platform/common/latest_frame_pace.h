// latest_frame_pace.h: which of the show's passes a display that shows one frame a refresh
// needs, and when the show may rest.
//
// A pass draws one of the four phases at the tick it read. The picture a refresh shows is
// whole when its last four passes, one of each phase, drew the same tick: the four phases of
// one moment, as a loop that never rests shows them. Such a frame is handed over and the show
// rests until the display has taken it or the tick may have moved. Passes at a tick that moved
// in the middle of a picture are drawn on without a hand-over, so a refresh never shows two
// moments at once. A machine too slow to draw four passes within a tick hands over every pass
// once a whole picture is overdue: it shows what the unpaced loop shows, and never stands still.
#pragma once

#include <cstdint>

#include "base/phase.h"

namespace qf {

struct FramePace {
    uint16_t tick = 0;         // of the newest pass
    int passesAtTick = 0;      // consecutive passes that drew it, at most PHASE_COUNT
    int passesSinceWhole = 0;  // passes drawn since the last whole picture, up to the limit
};

// Passes without a whole picture after which every pass is handed over.
constexpr int PASSES_BEFORE_HANDING_OVER_ANY = 2 * PHASE_COUNT;

enum class PaceStep {
    DRAW_ON,         // the picture holds more than one tick: keep it to the show
    HAND_OVER,       // a whole picture is overdue: hand this one over, and draw on
    HAND_OVER_REST,  // whole: hand it over, and rest until it is taken or the tick moves
};

// After a pass that drew `tick`: what to do with the frame it completed.
PaceStep paceFrame(FramePace& pace, uint16_t tick);

}  // namespace qf
