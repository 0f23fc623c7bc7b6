// Which key presses the show's keyboard test sees, the same on every platform.
#include "platform/common/key_rules.h"

namespace qf {

namespace {

// Only a fresh press that the user made in the show's window does anything at all.
bool freshPress(const KeyPress& press) { return !press.repeat && !press.heldAtFocus; }

// The kinds of key that entered the BIOS keyboard buffer.
bool entersKeyboardBuffer(KeyKind kind) {
    switch (kind) {
    case KeyKind::PRINTABLE:
    case KeyKind::ENTER:
    case KeyKind::ESCAPE:
    case KeyKind::BACKSPACE:
    case KeyKind::TAB:
    case KeyKind::FUNCTION:
    case KeyKind::ARROW:
    case KeyKind::EDITING: return true;
    case KeyKind::MODIFIER:
    case KeyKind::LOCK:
    case KeyKind::GUI:
    case KeyKind::MEDIA:
    case KeyKind::OTHER: return false;
    }
    return false;
}

}  // namespace

bool togglesFullscreen(const KeyPress& press) {
    if (!freshPress(press)) return false;
    if (press.kind == KeyKind::ENTER) return press.altHeld;
    return press.kind == KeyKind::FUNCTION && press.functionNumber == FULLSCREEN_FUNCTION_KEY;
}

bool countsAsKeyWaiting(const KeyPress& press) {
    if (!freshPress(press) || togglesFullscreen(press)) return false;
    // Alt+Tab belongs to the window manager's switcher: should it reach the window at all, it
    // only means the viewer is looking elsewhere for a moment.
    if (press.kind == KeyKind::TAB && press.altHeld) return false;
    return entersKeyboardBuffer(press.kind);
}

}  // namespace qf
