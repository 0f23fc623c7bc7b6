// web_platform.h: how the files of the browser platform meet.
//
// The browser gives a page one thread. The show runs its own frame loop on it, as everywhere,
// and hands the thread back to the browser once per display frame (yieldToBrowser, through
// Asyncify): the page then paints the newest frame, delivers key events and lets the audio
// thread of Web Audio take what the show has mixed. Between two yields the passes run
// unthrottled. The sound outputs have no thread either: the show pumps them once a pass.
// What the platform knows of the show it learns through the seam (base/platform.h), as every
// platform does; only its main runs the show.
#pragma once

#include <cstdint>

#include "base/platform.h"

namespace qf {

// What the page was opened with (its address's query): ?nosound, ?stereo, and for the tests a
// virtual clock as the capture program's frames job has it (?clock=K: during pass n every
// clock() reading is floor(n·K/1000)) and a last pass (?last=N: the show stops after pass N).
struct WebOptions {
    bool noSound = false;
    bool stereo = false;
    int virtualClockRate = -1;  // K, or -1: the real clock
    int32_t lastPass = -1;      // N, or -1: no last pass
};
const WebOptions& webOptions();

// web_passes.cpp: the pass that clock readings belong to (0 before the first), and what the
// newest pass computed; both back to their start for another run of the show.
int32_t currentPass();
const PassRecord& newestPass();
void resetPasses();

// web_display.cpp: the frame in video memory through the DAC onto the page's canvas, and the
// record of what it shows (pass, timeline, hashes) for the page and its tests.
void showFrameOnPage();
// Frames presented since the show set mode 13h.
int32_t framesPresented();

// web_yield.cpp: paints the newest frame, then waits for the browser's next display frame.
void yieldToBrowser();
// The same, but only when the time between two yields has run out.
void yieldWhenDue();

// web_sound.cpp: lets the open sound output pull what its clock wants by now.
void pumpSound();

// web_input.cpp: the keyboard, while the show runs; the page has its keys back after it.
void listenToKeys();
void stopListeningToKeys();
// True when the show's last keyboard test found a key (or the last pass) waiting.
bool keyEndedShow();

// The 64-bit FNV-1a hash the page reports of a frame's bytes.
uint64_t frameHash(const uint8_t* bytes, int size);

}  // namespace qf
