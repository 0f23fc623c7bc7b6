// web_js.h: the page's JavaScript that the platform calls (js/library_quarterframe.js).
#pragma once

#include <cstdint>

extern "C" {
// The whole number after ?NAME= in the page's address, 1 for a bare ?NAME, -1 without it.
int qf_js_option(const char* name);

// Puts width×height RGBA pixels on the canvas.
void qf_js_show_frame(const uint8_t* rgba, int width, int height);
// Tells the page what the canvas shows now: pass, tick, music time, part, part tick, and the
// FNV-1a hashes of the frame and of the DAC as hexadecimal text.
void qf_js_frame_shown(int32_t pass, int tick, int musicTime, int partIndex, int partTick,
                       const char* frameHash, const char* dacHash);
// `passes` passes, the last of them in part `partIndex`, took `ms` milliseconds.
void qf_js_passes_timed(int partIndex, int32_t passes, double ms);
// Suspends the program (Asyncify) until the browser's next display frame has begun.
void qf_js_wait_for_display_frame();
// Suspends the program for a moment so that the page can repaint (Asyncify).
void qf_js_let_page_paint();
// The page's mode: 1 while the show is in mode 13h, 0 in text mode.
void qf_js_set_mode(int mode13h);
void qf_js_console_write(const char* text, int length, int toErrorStream);
// The show has ended with this exit status (the show's run returns to Asyncify's last
// resumption, not to the page).
void qf_js_show_ended(int status);
// Fullscreen on, or off again.
void qf_js_toggle_fullscreen();

// Web Audio, which the page started on the user's first press. The rate is 0 without it.
int qf_js_audio_rate();
// True when the browser has Web Audio but did not start it; the reason, in a few words, then
// goes into `text` (at most `size` bytes with its NUL).
int qf_js_audio_failure(char* text, int size);
int qf_js_audio_open(int channels);
// Hands `frames` frames (interleaved when stereo) to the output's queue.
void qf_js_audio_queue(const int16_t* samples, int frames, int channels);
// Frames the output has taken from its queue by now, and the browser's reported latency from
// there to the speakers, in frames.
double qf_js_audio_frames_played();
double qf_js_audio_latency_frames();
// For the page's timing record: the song's order position `position` begins with the queued
// frame `frame` (counted from the first frame queued).
void qf_js_audio_position_starts(int position, double frame);
// True once the output has gone (closed); a paused or a muted one has not.
int qf_js_audio_lost();
void qf_js_audio_close();
}
