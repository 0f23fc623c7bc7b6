#include "platform/web/dom_key.h"

#include <charconv>

namespace qf {

namespace {
constexpr int LAST_FUNCTION_KEY = 24;
constexpr int FULLSCREEN_FUNCTION_KEY = 11;

bool startsWithAny(std::string_view code, std::initializer_list<std::string_view> stems) {
    for (std::string_view stem : stems)
        if (code.starts_with(stem)) return true;
    return false;
}

int functionNumber(std::string_view code) {
    if (code.size() < 2 || code[0] != 'F') return 0;
    int n = 0;
    auto [end, error] = std::from_chars(code.data() + 1, code.data() + code.size(), n);
    if (error != std::errc() || end != code.data() + code.size()) return 0;
    return n >= 1 && n <= LAST_FUNCTION_KEY ? n : 0;
}
}  // namespace

KeyDescription domKeyDescription(std::string_view code, bool alt, bool ctrl, bool shift,
                                 bool meta) {
    KeyDescription key{KeyKind::Other, 0, alt, ctrl, shift, meta};
    if (startsWithAny(code, {"Shift", "Control", "Alt", "Meta", "OS"}))
        key.kind = KeyKind::Modifier;
    else if (code == "CapsLock" || code == "NumLock" || code == "ScrollLock")
        key.kind = KeyKind::Lock;
    else if (code == "Enter" || code == "NumpadEnter")
        key.kind = KeyKind::Enter;
    else if (int n = functionNumber(code)) {
        key.kind = KeyKind::Function;
        key.functionNumber = n;
    }
    return key;
}

bool keyCountsAsWaiting(const KeyDescription& key) {
    if (keyTogglesFullscreen(key)) return false;
    return key.kind != KeyKind::Modifier && key.kind != KeyKind::Lock;
}

bool keyTogglesFullscreen(const KeyDescription& key) {
    return (key.kind == KeyKind::Enter && key.alt) ||
           (key.kind == KeyKind::Function && key.functionNumber == FULLSCREEN_FUNCTION_KEY);
}

}  // namespace qf
