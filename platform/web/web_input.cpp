// The keyboard status test on a page. A key, once pressed, stays waiting, as in DOS's buffer,
// which the show never reads. The page's keys are DOM KeyboardEvents: their physical code
// says which key it is, in the same neutral terms the desktop's events are put in, and one rule
// decides for both what enters the keyboard buffer and what toggles fullscreen.
#include <emscripten/html5.h>

#include <cstring>
#include <string_view>

#include "base/platform.h"
#include "platform/web/dom_key.h"
#include "platform/web/web_js.h"
#include "platform/web/web_platform.h"
#include "show/frame_loop.h"

namespace qf {

namespace {
bool keyLatched = false;

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    // A held key repeats; its first press has counted already (or was the press that started
    // the page, which must not end the show).
    if (event->repeat) return EM_TRUE;
    KeyDescription key = domKeyDescription(event->code, event->altKey, event->ctrlKey,
                                           event->shiftKey, event->metaKey);
    if (keyTogglesFullscreen(key)) {
        qf_js_toggle_fullscreen();
        return EM_TRUE;
    }
    if (keyCountsAsWaiting(key)) keyLatched = true;
    // The browser's own meaning of the key (scrolling, its fullscreen) is not wanted while the
    // show has the page; its shortcuts with Ctrl or Meta stay the browser's.
    return !(event->ctrlKey || event->metaKey);
}
}  // namespace

void listenToKeys() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKeyDown);
}

bool platformKeyWaiting() {
    pumpSound();
    int32_t last = webOptions().lastPass;
    return keyLatched || (last >= 0 && framesDrawn >= last);
}

}  // namespace qf
