// Mode 13h on a desktop: a resizable window titled "quarterframe", or the desktop's fullscreen
// with -fullscreen. Text mode 3: no window.
#include <algorithm>
#include <cstring>
#include <string>

#include "base/platform.h"
#include "platform/common/system_services.h"
#include "platform/common/window_size.h"
#include "platform/sdl/sdl_platform.h"

namespace qf {

SdlWindow sdlWindow;

namespace {
constexpr Uint32 DISPLAY_RETRY_MS = 250;
constexpr const char* WINDOW_TITLE = "quarterframe";
constexpr int FALLBACK_REFRESH_HZ = 60;  // when the display does not say
constexpr char DRIVER_CRASH_LINE[] =
    "quarterframe: cannot open the display: the GL driver crashed while making the renderer "
    "(short of memory or threads?)\n";

bool cannotOpen(const std::string& cause) {
    platformErrorWrite("quarterframe: cannot open the display: " + cause + "\n");
    closeWindow();
    return false;
}

// When no real display answers, SDL falls back to drivers that draw into memory only: the
// show would run its three minutes unseen, with no way to stop it by a key.
bool invisibleDriver(const char* driver) {
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// The monitor of -display N, or the first. A number beyond the monitors there are is said.
int chosenDisplay() {
    if (sdlOptions.display == 0) return 0;
    int count = SDL_GetNumVideoDisplays();
    if (sdlOptions.display <= count) return sdlOptions.display - 1;
    platformErrorWrite("quarterframe: there is no monitor " + std::to_string(sdlOptions.display) +
                       " (" + std::to_string(std::max(count, 0)) + " found); using the first\n");
    return 0;
}

ScreenSize desktopWindowSize(int display) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0)
        return defaultWindowSize(usable.w, usable.h);
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(display, &desktop) == 0)
        return defaultWindowSize(desktop.w, desktop.h);
    return defaultWindowSize(0, 0);
}

double refreshSeconds(SDL_Window* window) {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window);
    int hz = FALLBACK_REFRESH_HZ;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        hz = mode.refresh_rate;
    return 1.0 / hz;
}
}  // namespace

bool windowOpen() { return sdlWindow.window != nullptr; }

// Starts SDL's video on a driver that shows something; otherwise says why not in *why.
static bool startVideo(std::string* why) {
    beginQuietProbe();
    int failed = SDL_InitSubSystem(SDL_INIT_VIDEO);
    endQuietProbe();
    if (failed != 0) {
        *why = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!invisibleDriver(driver)) return true;
    *why = std::string("no display found (SDL offers only its '") + (driver ? driver : "none") +
           "' video driver, which shows nothing)";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
}

bool openWindow() {
    // A busy X server now and then refuses a connection that it takes a moment later: one
    // more try before the show gives up on the display.
    std::string why;
    if (!startVideo(&why)) {
        SDL_Delay(DISPLAY_RETRY_MS);
        if (!startVideo(&why)) return cannotOpen(why);
    }
    sdlWindow.videoStarted = true;
    startHeldKeyWatch();
    // Fullscreen goes to the monitor the window is on: with -display N, the window starts there.
    int display = chosenDisplay();
    ScreenSize size = desktopWindowSize(display);
    // Started fullscreen, the window still gets its size: the one it has when the viewer
    // leaves fullscreen. Hidden until it can draw: making the renderer may replace the window
    // by a new one, and a window that flashes up only to be replaced confuses the desktop.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    // On a chosen monitor the window is made fullscreen once it is shown there: a Wayland
    // compositor puts a window that starts fullscreen on an output of its own choosing.
    bool fullscreenOnDisplay = sdlOptions.fullscreen && sdlOptions.display != 0;
    if (sdlOptions.fullscreen && !fullscreenOnDisplay) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    sdlWindow.window =
        SDL_CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                         SDL_WINDOWPOS_CENTERED_DISPLAY(display), size.width, size.height, flags);
    if (!sdlWindow.window) return cannotOpen(SDL_GetError());
    // A GL driver that runs out of memory or threads while it makes the renderer may crash
    // inside itself (seen with the software driver under ulimit -v): that ends the show as a
    // refused renderer does, with one line and status 1.
    CrashGuard guard(DRIVER_CRASH_LINE);
    // Vsync: a frame is put on the screen whole, between two refreshes, never torn.
    // The GL drivers SDL tries have their own say on the error stream, too.
    beginQuietProbe();
    sdlWindow.renderer = SDL_CreateRenderer(sdlWindow.window, -1,
                                            SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!sdlWindow.renderer) sdlWindow.renderer = SDL_CreateRenderer(sdlWindow.window, -1, 0);
    endQuietProbe();
    if (!sdlWindow.renderer) return cannotOpen(SDL_GetError());
    sdlWindow.refreshSeconds = refreshSeconds(sdlWindow.window);
    // Video memory after the mode switch: all 0, and DAC entry 0 black until the first upload.
    static const ScreenFrame black = {};
    if (!makeScreenTexture(black)) return cannotOpen(SDL_GetError());
    SDL_ShowWindow(sdlWindow.window);
    if (sdlOptions.display != 0) {
        // Wayland places a window where its compositor likes and forgets the asked place once
        // it is shown: asked again, SDL's fullscreen goes to the output of that place.
        SDL_SetWindowPosition(sdlWindow.window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
        if (fullscreenOnDisplay) toggleFullscreen();
    }
    notePointerMotion();  // the pointer stays in sight for a moment after the window opens
    return true;
}

void closeWindow() {
    if (sdlWindow.upscaled) SDL_DestroyTexture(sdlWindow.upscaled);
    if (sdlWindow.screen) SDL_DestroyTexture(sdlWindow.screen);
    if (sdlWindow.renderer) SDL_DestroyRenderer(sdlWindow.renderer);
    if (sdlWindow.window) SDL_DestroyWindow(sdlWindow.window);
    if (sdlWindow.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    sdlWindow = SdlWindow{};
}

}  // namespace qf
