// dom_key.h: a DOM KeyboardEvent's physical key in platform-neutral terms.
#pragma once

#include <string_view>

namespace qf {

enum class KeyKind {
    Modifier,  // Shift, Control, Alt, Meta on their own
    Lock,      // Caps Lock, Num Lock, Scroll Lock
    Enter,
    Function,  // F1..F24
    Other,     // everything else: letters, digits, Esc, arrows, the keypad, ...
};

struct KeyDescription {
    KeyKind kind;
    int functionNumber;  // 1..24 for KeyKind::Function, else 0
    bool alt, ctrl, shift, meta;
};

// `code` is KeyboardEvent.code ("KeyA", "Enter", "NumpadEnter", "F11", "ShiftLeft", ...).
KeyDescription domKeyDescription(std::string_view code, bool alt, bool ctrl, bool shift, bool meta);

// What enters the keyboard buffer: any key but a modifier or a lock key on its own.
bool keyCountsAsWaiting(const KeyDescription& key);
// Alt+Enter and F11 switch fullscreen (and do not count as a key).
bool keyTogglesFullscreen(const KeyDescription& key);

}  // namespace qf
