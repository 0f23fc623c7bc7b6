// SDL's key events in the shared key rules' terms: the kind from the key's meaning, whatever
// the layout put on it; the function key's number; Alt, repeats and keys held at focus.
#include <gtest/gtest.h>

#include "platform/sdl/sdl_platform.h"

namespace qf {
namespace {

SDL_KeyboardEvent keyEvent(SDL_Keycode sym, SDL_Scancode code, Uint16 mod = KMOD_NONE,
                           Uint8 repeat = 0) {
    SDL_KeyboardEvent key{};
    key.type = SDL_KEYDOWN;
    key.state = SDL_PRESSED;
    key.repeat = repeat;
    key.keysym.sym = sym;
    key.keysym.scancode = code;
    key.keysym.mod = mod;
    return key;
}

TEST(SdlKeys, KindFollowsTheKeysMeaning) {
    struct Case {
        const char* what;
        SDL_Keycode sym;
        SDL_Scancode code;
        KeyKind kind;
        int functionNumber;
    } cases[] = {
        {"a", SDLK_a, SDL_SCANCODE_A, KeyKind::PRINTABLE, 0},
        // A German layout's z sits where a US keyboard has y: the character decides.
        {"z on the y key", SDLK_z, SDL_SCANCODE_Y, KeyKind::PRINTABLE, 0},
        {"a-umlaut", 0xE4, SDL_SCANCODE_APOSTROPHE, KeyKind::PRINTABLE, 0},
        {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, KeyKind::PRINTABLE, 0},
        {"enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KeyKind::ENTER, 0},
        {"keypad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KeyKind::ENTER, 0},
        {"keypad 7", SDLK_KP_7, SDL_SCANCODE_KP_7, KeyKind::PRINTABLE, 0},
        {"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KeyKind::ESCAPE, 0},
        {"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KeyKind::BACKSPACE, 0},
        {"tab", SDLK_TAB, SDL_SCANCODE_TAB, KeyKind::TAB, 0},
        {"f1", SDLK_F1, SDL_SCANCODE_F1, KeyKind::FUNCTION, 1},
        {"f11", SDLK_F11, SDL_SCANCODE_F11, KeyKind::FUNCTION, 11},
        {"f12", SDLK_F12, SDL_SCANCODE_F12, KeyKind::FUNCTION, 12},
        {"f13", SDLK_F13, SDL_SCANCODE_F13, KeyKind::FUNCTION, 13},
        {"f24", SDLK_F24, SDL_SCANCODE_F24, KeyKind::FUNCTION, 24},
        {"up", SDLK_UP, SDL_SCANCODE_UP, KeyKind::ARROW, 0},
        {"delete", SDLK_DELETE, SDL_SCANCODE_DELETE, KeyKind::EDITING, 0},
        {"page down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KeyKind::EDITING, 0},
        {"left shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KeyKind::MODIFIER, 0},
        {"right ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, KeyKind::MODIFIER, 0},
        {"left alt", SDLK_LALT, SDL_SCANCODE_LALT, KeyKind::MODIFIER, 0},
        {"altgr", SDLK_MODE, SDL_SCANCODE_MODE, KeyKind::MODIFIER, 0},
        {"caps lock", SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, KeyKind::LOCK, 0},
        {"num lock", SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, KeyKind::LOCK, 0},
        {"super", SDLK_LGUI, SDL_SCANCODE_LGUI, KeyKind::GUI, 0},
        {"menu", SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, KeyKind::GUI, 0},
        {"volume up", SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, KeyKind::MEDIA, 0},
        {"mute", SDLK_MUTE, SDL_SCANCODE_MUTE, KeyKind::MEDIA, 0},
        {"play", SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY, KeyKind::MEDIA, 0},
        {"brightness", SDLK_BRIGHTNESSUP, SDL_SCANCODE_BRIGHTNESSUP, KeyKind::MEDIA, 0},
        // X gives a key it cannot place a spare keycode: the keycode still says what it is.
        {"volume on a spare scancode", SDLK_VOLUMEDOWN, SDL_SCANCODE_UNKNOWN, KeyKind::MEDIA, 0},
        {"print screen", SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, KeyKind::OTHER, 0},
        {"pause", SDLK_PAUSE, SDL_SCANCODE_PAUSE, KeyKind::OTHER, 0},
        {"unknown", SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, KeyKind::OTHER, 0},
    };
    for (const Case& c : cases) {
        KeyPress press = describeKeyPress(keyEvent(c.sym, c.code), false);
        EXPECT_EQ(press.kind, c.kind) << c.what;
        EXPECT_EQ(press.functionNumber, c.functionNumber) << c.what;
        EXPECT_FALSE(press.altHeld || press.repeat || press.heldAtFocus) << c.what;
    }
}

TEST(SdlKeys, CarriesAltRepeatAndHeldAtFocus) {
    for (Uint16 alt : {KMOD_LALT, KMOD_RALT}) {
        KeyPress press = describeKeyPress(keyEvent(SDLK_RETURN, SDL_SCANCODE_RETURN, alt), false);
        EXPECT_TRUE(press.altHeld);
        EXPECT_TRUE(togglesFullscreen(press));
    }
    KeyPress shifted =
        describeKeyPress(keyEvent(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LSHIFT), false);
    EXPECT_FALSE(shifted.altHeld);
    EXPECT_TRUE(describeKeyPress(keyEvent(SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 1), false).repeat);
    EXPECT_TRUE(describeKeyPress(keyEvent(SDLK_a, SDL_SCANCODE_A), true).heldAtFocus);
}

}  // namespace
}  // namespace qf
