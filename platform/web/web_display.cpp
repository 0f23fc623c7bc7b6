// Mode 13h on a page: video memory and the DAC are arrays here; the canvas shows them, through
// the DAC, whenever the show hands the thread back to the browser.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "base/platform.h"
#include "base/screen.h"
#include "platform/common/dac.h"
#include "platform/web/web_js.h"
#include "platform/web/web_platform.h"

namespace qf {

namespace {
constexpr int RGBA_BYTES = 4;
constexpr uint8_t OPAQUE = 255;

// A presented frame's palette and what its pass computed. The picture itself is video memory:
// the pass that ends the show by itself draws nothing.
struct Presented {
    Dac dac;
    PassRecord pass;
};

uint8_t videoMemory[FRAME_BUFFER_BYTES];
Dac dac;
uint8_t rgba[FRAME_BUFFER_BYTES * RGBA_BYTES];
bool inMode13h = false;
int32_t presented = 0;  // frames presented since mode 13h was set
Presented newestFrame, frameBefore;
int32_t passShown = -1;  // the pass whose frame the canvas shows

void hashText(const uint8_t* bytes, int size, char (&text)[17]) {
    std::snprintf(text, sizeof text, "%016" PRIx64, frameHash(bytes, size));
}

void showOnPage(const Presented& frame) {
    if (passShown == frame.pass.pass) return;
    passShown = frame.pass.pass;
    uint8_t colours[DAC_ENTRIES][RGBA_BYTES];
    for (int i = 0; i < DAC_ENTRIES; i++) {
        for (int c = 0; c < 3; c++) colours[i][c] = dacTo8Bit(frame.dac.entries[3 * i + c]);
        colours[i][3] = OPAQUE;
    }
    for (std::size_t p = 0; p < FRAME_BUFFER_BYTES; p++)
        std::memcpy(&rgba[p * RGBA_BYTES], colours[videoMemory[p]], RGBA_BYTES);
    qf_js_show_frame(rgba, SCREEN_WIDTH, SCREEN_HEIGHT);
    char frameText[17], dacText[17];
    hashText(videoMemory, FRAME_BUFFER_BYTES, frameText);
    hashText(frame.dac.entries, DAC_BYTES, dacText);
    const PassRecord& p = frame.pass;
    qf_js_frame_shown(p.pass, p.tick, p.musicTime, p.partIndex, p.partTick, frameText, dacText);
}
}  // namespace

uint64_t frameHash(const uint8_t* bytes, int size) {
    constexpr uint64_t FNV_OFFSET = 0xcbf29ce484222325ULL;
    constexpr uint64_t FNV_PRIME = 0x100000001b3ULL;
    uint64_t hash = FNV_OFFSET;
    for (int i = 0; i < size; i++) hash = (hash ^ bytes[i]) * FNV_PRIME;
    return hash;
}

bool platformSetMode13h() {
    std::memset(videoMemory, 0, sizeof videoMemory);
    dacReset(dac);
    inMode13h = true;
    presented = 0;
    passShown = -1;
    qf_js_set_mode(1);
    return true;
}

void platformSetTextMode() {
    if (!inMode13h) return;
    // The picture stays on the canvas, under the page's word that the show has ended, as the
    // window showed it last. A show that ends by itself ends with a pass that draws nothing and
    // turns the palette white for a part that never comes: the page keeps the frame before it.
    bool endedByItself = !keyEndedShow() && presented >= 2;
    showOnPage(endedByItself ? frameBefore : newestFrame);
    inMode13h = false;
    qf_js_set_mode(0);
}

uint8_t* platformVideoMemory() { return videoMemory; }
void platformDacWriteIndex(uint8_t index) { dacWriteIndex(dac, index); }
void platformDacWriteData(uint8_t value) { dacWriteData(dac, value); }

void platformFramePresented() {
    presented++;
    frameBefore = newestFrame;
    newestFrame = {dac, newestPass()};
    int32_t last = webOptions().lastPass;
    if (last >= 0 && presented >= last) return;  // the show stops here: see platformKeyWaiting
    yieldWhenDue();
}

int32_t framesPresented() { return presented; }

void showFrameOnPage() { showOnPage(newestFrame); }

}  // namespace qf
