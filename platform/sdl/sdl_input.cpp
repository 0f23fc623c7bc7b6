// The keyboard status test. DOS kept a pressed key in its buffer until someone read it, and
// the show never reads it: so a key, once pressed, stays waiting. Which presses count is the
// shared key rules' business; Alt+Enter and F11 switch to fullscreen and back instead. Closing
// the window, a quit event and a stop request (Ctrl-C, SIGTERM, SIGALRM) count as a key too, so
// that the show ends in order (music stopped, sound closed, window gone) however it is told to
// stop.
#include <atomic>

#include "base/platform.h"
#include "platform/common/system_services.h"
#include "platform/sdl/sdl_platform.h"

namespace qf {

namespace {
std::atomic<bool> keyLatched{false};
}  // namespace

void handleInputEvent(const SDL_Event& event) {
    trackHeldKeys(event);
    bool stop = event.type == SDL_QUIT ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
    if (event.type == SDL_KEYDOWN) {
        KeyPress press = describeKeyPress(event.key, heldSinceFocus(event.key));
        if (togglesFullscreen(press)) toggleFullscreen();
        stop = countsAsKeyWaiting(press);
    }
    if (event.type == SDL_MOUSEMOTION) notePointerMotion();
    if (stop) keyLatched.store(true, std::memory_order_relaxed);
}

bool platformKeyWaiting() {
    return keyLatched.load(std::memory_order_relaxed) || stopRequestSignal() != 0;
}

}  // namespace qf
