// Keys that were already down when the window gained focus: still held from typing the
// command, or pressed in another window. They must not end the show, however they reach it.
//
// SDL reports a modifier held at focus as a fresh press, and it knows it is down; those are
// caught by asking SDL which keys are down when focus arrives. Any other held key reaches the
// window only through the keyboard's auto-repeat, and SDL takes its first repeat for a fresh
// press, since it never saw the key go down. Under X the server says which keys are down
// right after focus arrives (KeymapNotify); with SDL's window-system events switched on, each
// raw key event comes through just before SDL's own event for it, so a press of a key that
// was down at focus can be told from a new one.
#include <bitset>

#include "platform/sdl/sdl_platform.h"

// Last: the X headers it brings define KeyPress and KeyRelease as macros, which from here on
// mean the X event types.
#include <SDL_syswm.h>

namespace qf {

namespace {
std::bitset<SDL_NUM_SCANCODES> heldAtFocus;  // SDL's scancodes, until each is let go

#if defined(SDL_VIDEO_DRIVER_X11)
constexpr int X_KEYCODES = 256;
std::bitset<X_KEYCODES> xHeldAtFocus;  // the X server's keycodes, until each is let go
bool nextPressHeld = false;            // the raw press just seen was of such a key

bool xKeyDown(const char* keyVector, unsigned keycode) {
    return (keyVector[keycode / 8] >> (keycode % 8)) & 1;
}

void trackX11(const XEvent& x) {
    switch (x.type) {
    case KeymapNotify:
        xHeldAtFocus.reset();
        for (unsigned code = 0; code < X_KEYCODES; code++)
            if (xKeyDown(x.xkeymap.key_vector, code)) xHeldAtFocus.set(code);
        break;
    case KeyPress:
        nextPressHeld = x.xkey.keycode < X_KEYCODES && xHeldAtFocus[x.xkey.keycode];
        break;
    case KeyRelease:
        if (x.xkey.keycode < X_KEYCODES) xHeldAtFocus.reset(x.xkey.keycode);
        break;
    default: break;
    }
}
#endif
}  // namespace

void startHeldKeyWatch() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

void trackHeldKeys(const SDL_Event& event) {
    switch (event.type) {
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            const Uint8* down = SDL_GetKeyboardState(nullptr);
            heldAtFocus.reset();
            for (int code = 0; code < SDL_NUM_SCANCODES; code++)
                if (down[code]) heldAtFocus.set(code);
        }
        break;
#if defined(SDL_VIDEO_DRIVER_X11)
    case SDL_KEYDOWN:
        if (nextPressHeld && event.key.keysym.scancode < SDL_NUM_SCANCODES)
            heldAtFocus.set(event.key.keysym.scancode);
        nextPressHeld = false;
        break;
#endif
    case SDL_KEYUP:
        if (event.key.keysym.scancode < SDL_NUM_SCANCODES)
            heldAtFocus.reset(event.key.keysym.scancode);
        break;
#if defined(SDL_VIDEO_DRIVER_X11)
    case SDL_SYSWMEVENT:
        if (event.syswm.msg && event.syswm.msg->subsystem == SDL_SYSWM_X11)
            trackX11(event.syswm.msg->msg.x11.event);
        break;
#endif
    default: break;
    }
}

bool heldSinceFocus(const SDL_KeyboardEvent& key) {
    return key.keysym.scancode < SDL_NUM_SCANCODES && heldAtFocus[key.keysym.scancode];
}

}  // namespace qf
