// The hand-over between the show thread and the main thread: mode switches and frames.
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "base/platform.h"
#include "platform/common/system_services.h"
#include "platform/sdl/sdl_platform.h"

namespace qf {

namespace {
enum class ModeRequest { NONE, MODE_13H, TEXT };

std::mutex requestMutex;
std::condition_variable requestChanged;
ModeRequest pendingRequest = ModeRequest::NONE;  // under requestMutex
bool requestDone = false;                        // under requestMutex
bool requestResult = false;                      // under requestMutex
bool showFinished = false;                       // under requestMutex

// Show thread only: what mode 13h's video memory and DAC hold.
uint8_t videoMemory[FRAME_BUFFER_BYTES];
Dac dac;

LatestFrame presented;

// How often the show thread looks at a display that has shown no frame yet, while it waits.
constexpr auto GIVE_UP_LOOK_INTERVAL = std::chrono::milliseconds(100);

// Show thread: asks the main thread to switch and waits until it has, or until the display
// is given up (false).
bool switchMode(ModeRequest mode) {
    std::unique_lock<std::mutex> lock(requestMutex);
    if (displayGivenUp()) return false;
    pendingRequest = mode;
    requestDone = false;
    requestChanged.notify_all();
    while (!requestChanged.wait_for(lock, GIVE_UP_LOOK_INTERVAL, [] { return requestDone; }))
        if (displayGivenUp()) return false;
    return requestResult;
}

// Main thread: carries out a pending switch, if any.
void serveModeRequest(ModeRequest mode) {
    bool result = true;
    if (mode == ModeRequest::MODE_13H) {
        result = windowOpen() || openWindow();
        if (result) noteShowStart();
    } else
        closeWindow();
    std::lock_guard<std::mutex> lock(requestMutex);
    pendingRequest = ModeRequest::NONE;
    requestResult = result;
    requestDone = true;
    requestChanged.notify_all();
}

void pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handleInputEvent(event);
        handleRenderEvent(event, presented);
        noteAudioDeviceEvent(event);
        if (isScreenshotKey(event)) saveScreenshot(latestFrameFront(presented));
    }
}
}  // namespace

bool platformSetMode13h() {
    // The BIOS mode switch clears video memory; the DAC keeps what it had.
    std::memset(videoMemory, 0, sizeof videoMemory);
    // Told to stop before there is anything to see: the show ends at its first key test, so
    // no window needs to flash up.
    if (stopRequestSignal() != 0) return true;
    watchForFirstFrame();
    if (switchMode(ModeRequest::MODE_13H)) return true;
    if (displayGivenUp()) sayDisplayGivenUp();
    return false;
}

void platformSetTextMode() {
    switchMode(ModeRequest::TEXT);
    endConsoleLine();
}

uint8_t* platformVideoMemory() { return videoMemory; }

void platformDacWriteIndex(uint8_t index) { dacWriteIndex(dac, index); }
void platformDacWriteData(uint8_t value) { dacWriteData(dac, value); }

void platformFramePresented() {
    ScreenFrame& frame = latestFrameBack(presented);
    std::memcpy(frame.pixels, videoMemory, sizeof frame.pixels);
    std::memcpy(frame.dac, dac.entries, sizeof frame.dac);
    handOverFrame(presented);
    if (displayGivenUp()) {
        sayDisplayGivenUp();
        endWithoutDisplay(1);
    }
}

void markShowFinished() {
    std::lock_guard<std::mutex> lock(requestMutex);
    showFinished = true;
    requestChanged.notify_all();
}

void runDisplayLoop() {
    for (;;) {
        ModeRequest mode;
        {
            std::unique_lock<std::mutex> lock(requestMutex);
            // Without a window there is nothing to show and no event to pump: sleep until the
            // show asks for something or ends.
            if (!windowOpen())
                requestChanged.wait(
                    lock, [] { return pendingRequest != ModeRequest::NONE || showFinished; });
            if (pendingRequest == ModeRequest::NONE && showFinished) break;
            mode = pendingRequest;
        }
        if (mode != ModeRequest::NONE) serveModeRequest(mode);
        if (windowOpen()) {
            pumpEvents();
            updatePointer();
            showNewestFrame(presented);
            noteFrameShown();
        }
    }
    closeWindow();
}

}  // namespace qf
