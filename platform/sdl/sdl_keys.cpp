// SDL's key events described for the shared key rules. The kind comes from the key's meaning
// (its keycode) rather than its place, so that every keyboard layout gives the same answers;
// SDL gives keys without a character a keycode made from their scancode.
#include "platform/sdl/sdl_platform.h"

namespace qf {

namespace {

KeyKind characterKind(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_RETURN: return KeyKind::ENTER;
    case SDLK_ESCAPE: return KeyKind::ESCAPE;
    case SDLK_BACKSPACE: return KeyKind::BACKSPACE;
    case SDLK_TAB: return KeyKind::TAB;
    case SDLK_DELETE: return KeyKind::EDITING;
    default: return KeyKind::PRINTABLE;
    }
}

int functionNumber(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return code - SDL_SCANCODE_F1 + 1;
    constexpr int F13 = 13;
    if (code >= SDL_SCANCODE_F13 && code <= SDL_SCANCODE_F24) return code - SDL_SCANCODE_F13 + F13;
    return 0;
}

KeyKind scancodeKind(SDL_Scancode code) {
    if (functionNumber(code) != 0) return KeyKind::FUNCTION;
    // The keypad's digits and operators gave characters, with Num Lock or as arrows and
    // editing keys without it: either way they entered the buffer.
    if (code >= SDL_SCANCODE_KP_DIVIDE && code <= SDL_SCANCODE_KP_PERIOD)
        return code == SDL_SCANCODE_KP_ENTER ? KeyKind::ENTER : KeyKind::PRINTABLE;
    if (code >= SDL_SCANCODE_KP_00 && code <= SDL_SCANCODE_KP_HEXADECIMAL)
        return KeyKind::PRINTABLE;
    switch (code) {
    case SDL_SCANCODE_KP_EQUALS:
    case SDL_SCANCODE_KP_COMMA:
    case SDL_SCANCODE_KP_EQUALSAS400: return KeyKind::PRINTABLE;
    case SDL_SCANCODE_RETURN2: return KeyKind::ENTER;
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_UP: return KeyKind::ARROW;
    case SDL_SCANCODE_INSERT:
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_PAGEDOWN: return KeyKind::EDITING;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_MODE: return KeyKind::MODIFIER;
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK: return KeyKind::LOCK;
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_APPLICATION:
    case SDL_SCANCODE_MENU: return KeyKind::GUI;
    case SDL_SCANCODE_MUTE:
    case SDL_SCANCODE_VOLUMEUP:
    case SDL_SCANCODE_VOLUMEDOWN:
    case SDL_SCANCODE_POWER:
    case SDL_SCANCODE_SLEEP:
    case SDL_SCANCODE_EJECT:
    case SDL_SCANCODE_AUDIOREWIND:
    case SDL_SCANCODE_AUDIOFASTFORWARD: return KeyKind::MEDIA;
    default: break;
    }
    // Players, the browser and mail keys, brightness, the keyboard's light.
    if (code >= SDL_SCANCODE_AUDIONEXT && code <= SDL_SCANCODE_KBDILLUMUP) return KeyKind::MEDIA;
    // Print Screen and Pause had BIOS jobs of their own and left nothing in the buffer; the
    // rest were never on a PC keyboard.
    return KeyKind::OTHER;
}

}  // namespace

KeyPress describeKeyPress(const SDL_KeyboardEvent& key, bool heldAtFocus) {
    KeyPress press;
    SDL_Keycode sym = key.keysym.sym;
    SDL_Scancode code = key.keysym.scancode;
    if (sym != SDLK_UNKNOWN && (sym & SDLK_SCANCODE_MASK) == 0) {
        press.kind = characterKind(sym);
    } else {
        if (sym != SDLK_UNKNOWN) code = static_cast<SDL_Scancode>(sym & ~SDLK_SCANCODE_MASK);
        press.kind = scancodeKind(code);
        press.functionNumber = functionNumber(code);
    }
    press.repeat = key.repeat != 0;
    press.heldAtFocus = heldAtFocus;
    press.altHeld = (key.keysym.mod & KMOD_ALT) != 0;
    return press;
}

}  // namespace qf
