// The show's pace on the desktop: it draws what the next refresh will show, hands it over and
// rests until the window's thread has taken it or the tick may have moved. The tick moves with
// the retrace timer's steps, with sound, and with clock() without.
#include <pthread.h>

#include "base/platform.h"
#include "platform/common/latest_frame_pace.h"
#include "platform/common/threads/frame_rest.h"
#include "platform/common/threads/sound_timer.h"
#include "platform/sdl/sdl_platform.h"

namespace qf {

namespace {
FramePace pace;          // show thread
uint16_t drawnTick = 0;  // show thread: the tick of the pass being drawn
FrameRest rest;

void retraceMayHaveMoved() {
    // The timer's thread is named on its first step, so that a look at the process's threads
    // tells it from the show's.
    thread_local bool named = false;
    if (!named) pthread_setname_np(pthread_self(), "qf-retrace");
    named = true;
    wakeFromRest(rest);
}
}  // namespace

void platformPassRecorded(const PassRecord& record) { drawnTick = record.tick; }

void startFramePacing() { setSoundTimerListener(retraceMayHaveMoved); }

void handOverFrame(LatestFrame& exchange) {
    PaceStep step = paceFrame(pace, drawnTick);
    if (step == PaceStep::DRAW_ON) return;
    latestFramePublish(exchange);
    if (step == PaceStep::HAND_OVER_REST) restUntilWoken(rest, nextClockChange());
}

void noteFrameTaken() { wakeFromRest(rest); }

}  // namespace qf
