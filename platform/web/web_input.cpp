// The keyboard status test on a page. A key, once pressed, stays waiting, as in DOS's buffer,
// which the show never reads. The page's keys are DOM KeyboardEvents, put in the neutral terms
// of the key rules that the desktop uses too: the same presses end the show or switch
// fullscreen in both.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <string_view>

#include "base/platform.h"
#include "platform/web/dom_key.h"
#include "platform/web/web_js.h"
#include "platform/web/web_platform.h"

namespace qf {

namespace {
bool keyLatched = false;
bool lastAnswer = false;  // what the show's last keyboard test heard

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    // The press that started the page never arrives here, its repeats do: they are repeats,
    // and the rules let no repeat end the show.
    KeyPress press = domKeyPress(event->code, event->repeat, event->altKey);
    if (togglesFullscreen(press))
        qf_js_toggle_fullscreen();
    else if (countsAsKeyWaiting(press))
        keyLatched = true;
    // The browser's own meaning of a key the show uses (scrolling, its own fullscreen) is not
    // wanted while the show has the page; its shortcuts with Ctrl or Meta stay the browser's.
    return press.kind != KeyKind::OTHER && !(event->ctrlKey || event->metaKey);
}
}  // namespace

void listenToKeys() {
    keyLatched = false;
    lastAnswer = false;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKeyDown);
}

void stopListeningToKeys() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
}

bool platformKeyWaiting() {
    pumpSound();
    int32_t last = webOptions().lastPass;
    lastAnswer = keyLatched || (last >= 0 && framesPresented() >= last);
    return lastAnswer;
}

bool keyEndedShow() { return lastAnswer; }

// The page's End button: a key press, as far as the show can tell.
extern "C" EMSCRIPTEN_KEEPALIVE void qfEndShow() { keyLatched = true; }

}  // namespace qf
