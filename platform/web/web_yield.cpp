// Handing the thread back to the browser once per display frame. The passes between two yields
// run flat out; a yield paints the newest frame and waits for the next display frame, so the
// browser composites it and runs its events while the show waits. The passes may use most of a
// display frame, not all of it: the rest is the browser's.
#include <emscripten.h>

#include <algorithm>

#include "base/platform.h"
#include "platform/web/web_js.h"
#include "platform/web/web_platform.h"

namespace qf {

namespace {
constexpr double PASS_SHARE = 0.7;                // of a display frame, for the passes
constexpr double FIRST_FRAME_MS = 1000.0 / 60;    // until two display frames have been seen
constexpr double LONGEST_FRAME_MS = 1000.0 / 30;  // a longer gap is a stall, not a refresh
constexpr double SMOOTHING = 0.1;

double frameMs = FIRST_FRAME_MS;  // the display frame, smoothed
double lastFrameStart = -1;
double yieldDue = 0;
double resumedAt = -1;  // when the passes since the last yield began
int32_t passesAtResume = 0;
}  // namespace

void yieldToBrowser() {
    // The passes since the last yield, timed for the page: the browser's frame budget is where
    // their speed matters.
    if (resumedAt >= 0)
        qf_js_passes_timed(newestPass().partIndex, framesPresented() - passesAtResume,
                           emscripten_get_now() - resumedAt);
    showFrameOnPage();
    qf_js_wait_for_display_frame();
    double now = emscripten_get_now();
    resumedAt = now;
    passesAtResume = framesPresented();
    if (lastFrameStart >= 0 && now - lastFrameStart < LONGEST_FRAME_MS)
        frameMs += SMOOTHING * (now - lastFrameStart - frameMs);
    lastFrameStart = now;
    yieldDue = now + PASS_SHARE * frameMs;
    pumpSound();
}

void yieldWhenDue() {
    if (emscripten_get_now() >= yieldDue) yieldToBrowser();
}

}  // namespace qf
