// The console is the page's text panel (and the browser's console). While the show is making
// its tables nothing else gives the thread back: a write hands it to the page now and then,
// so that the progress count shows while it is being made.
#include <emscripten.h>

#include "base/platform.h"
#include "platform/web/web_js.h"

namespace qf {

namespace {
constexpr double PAINT_INTERVAL_MS = 100;
double lastPaint = 0;

void write(std::string_view text, int toErrorStream) {
    qf_js_console_write(text.data(), static_cast<int>(text.size()), toErrorStream);
    double now = emscripten_get_now();
    if (now - lastPaint >= PAINT_INTERVAL_MS) {
        lastPaint = now;
        qf_js_let_page_paint();
    }
}
}  // namespace

void platformConsoleWrite(std::string_view text) { write(text, 0); }
void platformErrorWrite(std::string_view text) { write(text, 1); }

}  // namespace qf
