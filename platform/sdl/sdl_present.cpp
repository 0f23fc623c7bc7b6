// Presentation: the newest frame, once per display refresh, crisp and in the shape of a VGA
// screen. The 320×200 frame is scaled up by whole factors with nearest-neighbour pixels into
// an intermediate picture, which one smooth step then fits to the 4:3 area of the window;
// everything around that area is black.
#include <chrono>
#include <thread>

#include "platform/sdl/sdl_platform.h"

namespace qf {

namespace {
using Clock = std::chrono::steady_clock;

constexpr uint32_t OPAQUE = 0xFF000000u;
constexpr Uint32 SCREEN_FORMAT = SDL_PIXELFORMAT_ARGB8888;

Clock::time_point lastPresent;

void upload(const ScreenFrame& frame) {
    uint32_t colours[DAC_ENTRIES];
    for (int i = 0; i < DAC_ENTRIES; i++) {
        const uint8_t* c = &frame.dac[3 * i];
        colours[i] = OPAQUE | static_cast<uint32_t>(dacTo8Bit(c[0])) << 16 |
                     static_cast<uint32_t>(dacTo8Bit(c[1])) << 8 | dacTo8Bit(c[2]);
    }
    void* pixels;
    int pitch;
    if (SDL_LockTexture(sdlWindow.screen, nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < SCREEN_HEIGHT; y++) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        const uint8_t* source = &frame.pixels[y * SCREEN_WIDTH];
        for (int x = 0; x < SCREEN_WIDTH; x++) row[x] = colours[source[x]];
    }
    SDL_UnlockTexture(sdlWindow.screen);
    sdlWindow.upscaledStale = true;
}

// The intermediate picture for the window's current size; nullptr where the renderer cannot
// draw into textures (the screen texture is then stretched in one nearest-neighbour step).
SDL_Texture* upscaledFor(ScreenSize size) {
    if (sdlWindow.upscaled && sdlWindow.upscaledSize.width == size.width &&
        sdlWindow.upscaledSize.height == size.height)
        return sdlWindow.upscaled;
    if (sdlWindow.upscaled) SDL_DestroyTexture(sdlWindow.upscaled);
    sdlWindow.upscaled = nullptr;
    sdlWindow.upscaledSize = {0, 0};
    if (!SDL_RenderTargetSupported(sdlWindow.renderer)) return nullptr;
    sdlWindow.upscaled = SDL_CreateTexture(sdlWindow.renderer, SCREEN_FORMAT,
                                           SDL_TEXTUREACCESS_TARGET, size.width, size.height);
    if (!sdlWindow.upscaled) return nullptr;
    SDL_SetTextureScaleMode(sdlWindow.upscaled, SDL_ScaleModeLinear);
    sdlWindow.upscaledSize = size;
    sdlWindow.upscaledStale = true;
    return sdlWindow.upscaled;
}

void draw() {
    int outputWidth, outputHeight;
    if (SDL_GetRendererOutputSize(sdlWindow.renderer, &outputWidth, &outputHeight) != 0) return;
    ScreenRect area = screenPictureRect(outputWidth, outputHeight);
    SDL_SetRenderDrawColor(sdlWindow.renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(sdlWindow.renderer);
    if (area.width <= 0 || area.height <= 0) return;
    SDL_Rect destination = {area.x, area.y, area.width, area.height};

    SDL_Texture* upscaled = upscaledFor(screenIntegerUpscale(area));
    if (!upscaled) {
        SDL_RenderCopy(sdlWindow.renderer, sdlWindow.screen, nullptr, &destination);
        return;
    }
    if (sdlWindow.upscaledStale) {
        SDL_SetRenderTarget(sdlWindow.renderer, upscaled);
        SDL_RenderCopy(sdlWindow.renderer, sdlWindow.screen, nullptr, nullptr);
        SDL_SetRenderTarget(sdlWindow.renderer, nullptr);
        sdlWindow.upscaledStale = false;
    }
    SDL_RenderCopy(sdlWindow.renderer, upscaled, nullptr, &destination);
}

// With vsync, presenting returns at the next refresh. Where it returns at once (no vsync, a
// virtual X server) the loop would spin and show frames nobody sees: sleep out the refresh.
void waitForRefresh() {
    auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(sdlWindow.refreshSeconds));
    auto now = Clock::now();
    if (now - lastPresent < period / 2) {
        std::this_thread::sleep_until(lastPresent + period);
        now = Clock::now();
    }
    lastPresent = now;
}
}  // namespace

bool makeScreenTexture(const ScreenFrame& frame) {
    if (sdlWindow.screen) SDL_DestroyTexture(sdlWindow.screen);
    sdlWindow.screen = SDL_CreateTexture(sdlWindow.renderer, SCREEN_FORMAT,
                                         SDL_TEXTUREACCESS_STREAMING, SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!sdlWindow.screen) return false;
    SDL_SetTextureScaleMode(sdlWindow.screen, SDL_ScaleModeNearest);
    upload(frame);
    return true;
}

void showNewestFrame(LatestFrame& exchange) {
    // Only the newest frame is uploaded, and only if it is new: frames that arrived between two
    // refreshes were never going to be seen.
    if (const ScreenFrame* frame = latestFrameTake(exchange)) {
        noteFrameTaken();  // the show draws the next one meanwhile
        upload(*frame);
    }
    draw();
    SDL_RenderPresent(sdlWindow.renderer);
    waitForRefresh();
}

void handleRenderEvent(const SDL_Event& event, const LatestFrame& exchange) {
    if (event.type == SDL_RENDER_TARGETS_RESET) sdlWindow.upscaledStale = true;
    if (event.type == SDL_RENDER_DEVICE_RESET) {
        // Every texture is gone: make them again, from the frame shown last.
        if (sdlWindow.upscaled) SDL_DestroyTexture(sdlWindow.upscaled);
        sdlWindow.upscaled = nullptr;
        sdlWindow.upscaledSize = {0, 0};
        makeScreenTexture(latestFrameFront(exchange));
    }
}

}  // namespace qf
