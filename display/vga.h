// vga.h: mode switches, the faded palette upload and the copy of a frame to the screen.
#pragma once

#include <cstdint>

namespace qf {

constexpr int16_t FADE_BLACK = 0;
constexpr int16_t FADE_NONE = 64;  // the Palette unchanged
constexpr int16_t FADE_WHITE = 128;
constexpr int DAC_UPLOAD_ENTRIES = 255;  // entry 255 is never uploaded

extern uint8_t* videoMemory;  // mode-13h video memory, set by setVideoMode13h

// Start-up calls it once everything is precalculated. Ends the program with status 1 when no
// display can be opened.
void setVideoMode13h();
void setTextMode3();

// Uploads Palette entries 0..254 scaled toward black (level < 64) or white (level > 64).
void setPaletteFaded(int16_t level);

// A plain forward copy of count 32-bit words; the frame is then complete on the screen.
void presentFrame(uint8_t* destination, const uint8_t* source, int count);

}  // namespace qf
