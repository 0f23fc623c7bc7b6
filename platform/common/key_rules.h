// key_rules.h: which key presses the show's keyboard status test sees, on every platform.
//
// On the machine the show was made for, the status test saw only what entered the BIOS
// keyboard buffer: printable keys, Enter, Esc, Backspace, Tab, the function keys, the arrows and
// the editing keys. A modifier or lock key pressed alone never entered it, nor did keys the PC
// keyboard did not have (the GUI key, media and volume keys). Today's desktops add two more
// presses that must not end the show: key repeats, and a key that was already down when the
// window gained focus (still held from starting the program). Alt+Enter and F11 switch between
// window and fullscreen, the convention of DOS emulators and source ports, and are not a key
// waiting either.
//
// Each platform describes its key events in these neutral terms and asks the two questions.
#pragma once

#include <cstdint>

namespace qf {

enum class KeyKind : uint8_t {
    PRINTABLE,  // letters, digits, punctuation, space, the keypad's digits and operators
    ENTER,      // Enter and the keypad's Enter
    ESCAPE,
    BACKSPACE,
    TAB,
    FUNCTION,  // F1..F24; KeyPress::functionNumber says which
    ARROW,
    EDITING,   // Insert, Delete, Home, End, Page Up, Page Down
    MODIFIER,  // Shift, Ctrl, Alt, AltGr
    LOCK,      // Caps Lock, Num Lock, Scroll Lock
    GUI,       // Super, Windows, Command, the menu key
    MEDIA,     // volume, mute, play, next, brightness and the like
    OTHER,     // anything else: a key this keyboard description does not know
};

// One key going down, as the platform saw it.
struct KeyPress {
    KeyKind kind = KeyKind::OTHER;
    int functionNumber = 0;    // 1 for F1 ... 24 for F24; 0 for every other kind
    bool repeat = false;       // the key's auto-repeat, not a new press
    bool heldAtFocus = false;  // down already when the window gained focus, and not let go since
    bool altHeld = false;      // either Alt key down at the same time
};

// Function key that switches between window and fullscreen.
constexpr int FULLSCREEN_FUNCTION_KEY = 11;

// The press switches between window and fullscreen: Alt+Enter or F11, each once per press.
bool togglesFullscreen(const KeyPress& press);

// The press would have entered the BIOS keyboard buffer: it ends the show.
bool countsAsKeyWaiting(const KeyPress& press);

}  // namespace qf
