// A DOM KeyboardEvent in the neutral terms of the key rules.
#include "platform/web/dom_key.h"

#include <array>
#include <charconv>
#include <initializer_list>

namespace qf {

namespace {
constexpr int LAST_FUNCTION_KEY = 24;

// Prefix match, so one stem covers both sides of a key: "Shift" takes ShiftLeft and ShiftRight.
bool startsWithAny(std::string_view code, std::initializer_list<std::string_view> stems) {
    for (std::string_view stem : stems)
        if (code.starts_with(stem)) return true;
    return false;
}

bool isAny(std::string_view code, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names)
        if (code == name) return true;
    return false;
}

// "F1".."F24" → 1..24, anything else → 0.
int functionNumber(std::string_view code) {
    if (code.size() < 2 || code[0] != 'F') return 0;
    int n = 0;
    // from_chars works between two pointers, so the view needs no terminating zero.
    auto [end, error] = std::from_chars(code.data() + 1, code.data() + code.size(), n);
    // The digits must reach the end of the code: "Fn" fails to parse and "F5x" stops early, and
    // both give 0.
    if (error != std::errc() || end != code.data() + code.size()) return 0;
    return n >= 1 && n <= LAST_FUNCTION_KEY ? n : 0;
}

// The first match wins, so exact names that share a stem with a wider group must be tested before
// it. NumpadEnter is ENTER only because that test precedes the "Numpad" stem, which would make it
// PRINTABLE.
KeyKind domKeyKind(std::string_view code) {
    if (isAny(code, {"Enter", "NumpadEnter"})) return KeyKind::ENTER;
    if (code == "Escape") return KeyKind::ESCAPE;
    if (code == "Backspace") return KeyKind::BACKSPACE;
    if (code == "Tab") return KeyKind::TAB;
    // Zero means no function key, so "F25" falls through every later test and ends as OTHER.
    if (functionNumber(code)) return KeyKind::FUNCTION;
    if (code.starts_with("Arrow")) return KeyKind::ARROW;
    if (isAny(code, {"Insert", "Delete", "Home", "End", "PageUp", "PageDown"}))
        return KeyKind::EDITING;
    if (startsWithAny(code, {"Shift", "Control", "Alt"})) return KeyKind::MODIFIER;
    if (isAny(code, {"CapsLock", "NumLock", "ScrollLock"})) return KeyKind::LOCK;
    if (startsWithAny(code, {"Meta", "OS"}) || code == "ContextMenu") return KeyKind::GUI;
    if (startsWithAny(code, {"Audio", "Media", "Volume", "Launch", "Browser", "Brightness"}))
        return KeyKind::MEDIA;
    if (startsWithAny(code, {"Key", "Digit", "Numpad", "Intl"}) ||
        isAny(code, {"Space", "Minus", "Equal", "BracketLeft", "BracketRight", "Backslash",
                     "Semicolon", "Quote", "Backquote", "Comma", "Period", "Slash"}))
        return KeyKind::PRINTABLE;
    // An empty or unknown code matches nothing above and lands here.
    return KeyKind::OTHER;
}
}  // namespace

KeyPress domKeyPress(std::string_view code, bool repeat, bool altKey) {
    KeyPress press;
    press.kind = domKeyKind(code);
    // Stays 0 for every other kind; "F11" gives FUNCTION with 11.
    press.functionNumber = press.kind == KeyKind::FUNCTION ? functionNumber(code) : 0;
    press.repeat = repeat;
    press.altHeld = altKey;
    return press;
}

}  // namespace qf
