// The mouse pointer over the picture: hidden in fullscreen; in a window hidden once it has
// been still for a while, and shown again as soon as it moves.
#include <chrono>

#include "platform/sdl/sdl_platform.h"

namespace qf {

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto POINTER_IDLE = std::chrono::seconds(2);

Clock::time_point lastMotion = Clock::now();
int pointerShown = -1;  // what SDL was last told: SDL_ENABLE, SDL_DISABLE, or -1 nothing yet
}  // namespace

void notePointerMotion() { lastMotion = Clock::now(); }

void updatePointer() {
    bool idle = Clock::now() - lastMotion >= POINTER_IDLE;
    int wanted = windowFullscreen() || idle ? SDL_DISABLE : SDL_ENABLE;
    if (wanted == pointerShown) return;
    SDL_ShowCursor(wanted);
    pointerShown = wanted;
}

}  // namespace qf
