// Fullscreen on the desktop's own mode: the window covers the screen and the picture is
// scaled into it as in any window, so no video mode changes and no frame is lost. Leaving it
// puts the window back where it was, at the size it had.
#include "platform/sdl/sdl_platform.h"

namespace qf {

namespace {
struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
    bool known = false;  // false until the window has been left fullscreen from a window
};
WindowPlace windowedPlace;
}  // namespace

bool windowFullscreen() {
    return sdlWindow.window && (SDL_GetWindowFlags(sdlWindow.window) & SDL_WINDOW_FULLSCREEN);
}

void toggleFullscreen() {
    SDL_Window* window = sdlWindow.window;
    if (!window) return;
    if (!windowFullscreen()) {
        WindowPlace place;
        SDL_GetWindowPosition(window, &place.x, &place.y);
        SDL_GetWindowSize(window, &place.width, &place.height);
        place.known = true;
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0)
            windowedPlace = place;
        return;
    }
    if (SDL_SetWindowFullscreen(window, 0) != 0) return;
    // Started fullscreen: SDL puts the window back at the size it was made with.
    if (!windowedPlace.known) return;
    SDL_SetWindowSize(window, windowedPlace.width, windowedPlace.height);
    SDL_SetWindowPosition(window, windowedPlace.x, windowedPlace.y);
}

}  // namespace qf
