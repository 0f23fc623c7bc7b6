// sdl_platform.h: how the files of the real-time platform meet.
//
// SDL and every window call live on the process's main thread; the show (runProgram) runs on a
// second thread and never waits for a window call. The show thread reaches the main thread in
// two ways only: mode switches, which it requests and waits for, and presented frames, which
// it leaves in a LatestFrame for the main thread to show at the next display refresh. Between
// the frames a refresh will show, the show rests (sdl_frame_pace.cpp).
#pragma once

#include <SDL.h>

#include <chrono>
#include <string>
#include <string_view>

#include "platform/common/key_rules.h"
#include "platform/common/latest_frame.h"
#include "platform/common/screen_image.h"

namespace qf {

// Main thread: switch on request of the show thread until the show has finished, showing the
// newest frame once per refresh while the window is open. The window is gone on return.
void runDisplayLoop();
// Show thread: the show has returned; the display loop may end.
void markShowFinished();

// sdl_frame_pace.cpp. Show thread: a presented frame is in the exchange's back slot; it is
// handed over when the next refresh needs it, and the show rests until the main thread has
// taken it (noteFrameTaken) or the tick may have moved. startFramePacing before the show starts.
void startFramePacing();
void handOverFrame(LatestFrame& exchange);
void noteFrameTaken();  // main thread: a frame was taken from the exchange
// sdl_clock.cpp: when clock() next moves on, the silent show's tick with it.
std::chrono::steady_clock::time_point nextClockChange();

// Main thread, sdl_window.cpp: the window of mode 13h. openWindow says why on the error stream
// when it fails; closeWindow is safe to repeat.
bool openWindow();
void closeWindow();
bool windowOpen();

// What the open window draws with. Main thread only.
struct SdlWindow {
    bool videoStarted = false;  // SDL's video subsystem is up
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* screen = nullptr;    // 320×200, the frame's colours, streaming
    SDL_Texture* upscaled = nullptr;  // the screen scaled up by whole factors, a render target
    ScreenSize upscaledSize = {0, 0};
    bool upscaledStale = true;  // the screen changed since it was last scaled up
    double refreshSeconds = 0;  // one display refresh
};
extern SdlWindow sdlWindow;

// Main thread, sdl_present.cpp. Shows the newest frame of the exchange (or the last one
// again) and waits for the next display refresh, or sleeps that long where presenting does not
// wait for it.
void showNewestFrame(LatestFrame& exchange);
// A render event that may have lost the window's textures; they are made again from the frame
// of the exchange shown last.
void handleRenderEvent(const SDL_Event& event, const LatestFrame& exchange);
// (Re)makes the 320×200 screen texture and uploads this frame into it.
bool makeScreenTexture(const ScreenFrame& frame);

// sdl_first_frame_watch.cpp: a display that never shows its first frame (a GL driver stuck
// waiting for threads it was refused) is given up after FIRST_FRAME_LIMIT_SECONDS of the show
// thread's looking, so that the show can end without it.
constexpr int FIRST_FRAME_LIMIT_SECONDS = 10;
void watchForFirstFrame();  // show thread: the window is asked for
void noteFrameShown();      // main thread: a frame is on the screen
bool displayGivenUp();      // show thread: looks once more; true from the limit on
void sayDisplayGivenUp();   // the one line that says so
// Show thread, the display given up: the main thread may never return, so the process ends
// from here, once what it wrote is out.
[[noreturn]] void endWithoutDisplay(int status);

// sdl_input.cpp: key presses, the window's close button, quit events and stop requests.
void handleInputEvent(const SDL_Event& event);

// sdl_keys.cpp: an SDL key event in the terms of the shared key rules.
KeyPress describeKeyPress(const SDL_KeyboardEvent& key, bool heldAtFocus);

// sdl_held_keys.cpp: which keys were already down when the window gained focus and have not
// been let go since. Fed every event before the input sees it.
void startHeldKeyWatch();  // before the window opens: asks SDL for what it needs to know
void trackHeldKeys(const SDL_Event& event);
bool heldSinceFocus(const SDL_KeyboardEvent& key);

// sdl_fullscreen.cpp: the desktop's fullscreen (no video mode change) and back, to the size
// and place the window had.
void toggleFullscreen();
bool windowFullscreen();

// sdl_pointer.cpp: the pointer is hidden over the picture in fullscreen, and in a window once
// it has not moved for a while.
void notePointerMotion();
void updatePointer();  // once per refresh

// sdl_screenshot.cpp: Print Screen writes the frame on the screen as a PNG into the user's
// pictures folder and says where in one line. Main thread.
void noteShowStart();  // the window has opened: the show's time starts
bool isScreenshotKey(const SDL_Event& event);
void saveScreenshot(const ScreenFrame& frame);

// sdl_audio_device.cpp: SDL's word that the open sound output was removed. Any thread.
void noteAudioDeviceEvent(const SDL_Event& event);

// sdl_console.cpp: after the show, the terminal's next prompt starts on a line of its own.
void endConsoleLine();
// A line of its own on the console while the show runs (the count leaves its line open).
void writeConsoleLine(std::string_view line);

// The switches the real-time platform reads itself; the show ignores them.
struct SdlOptions {
    bool fullscreen = false;  // "-fullscreen"; "-window" (the default) resets it, the last wins
    int display = 0;          // "-display N": monitor N, from 1; 0: the desktop's choice
};
extern SdlOptions sdlOptions;
// Reads this platform's switches and says on the error stream which ignored arguments nearly
// spelled one of the program's switches.
void readSdlOptions(int argc, char** argv);
// One line per argument of argv[1..argc−1] that is no switch but nearly spells one (another
// case, dashes or slashes, an '=' value, one slip of the fingers): "quarterframe: ignored
// '--part=7': the switch is -part N". "" when there is none. A switch's value is never taken
// for one.
std::string ignoredArgumentNotes(int argc, char** argv);
// "-h", "--help", "-help", "--version": prints the answer and returns true; the program then
// ends with status 0 without opening anything.
bool answerInformationSwitch(int argc, char** argv);

}  // namespace qf
