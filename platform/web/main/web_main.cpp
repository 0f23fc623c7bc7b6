// The show on a page. The page runs it (qfRunShow) once the visitor's press has started Web
// Audio (browsers allow sound only after one), and again for each Play again; the show then
// runs on the page's one thread, giving it back to the browser once per display frame.
#include <emscripten.h>

#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "base/platform.h"
#include "base/screen.h"
#include "base/timing.h"
#include "content/packed_image.h"
#include "platform/web/web_js.h"
#include "platform/web/web_platform.h"
#include "show/run_program.h"

namespace {
constexpr uint8_t TITLE_INK = 255;
uint8_t titlePicture[qf::FRAME_BUFFER_BYTES * 4];
}  // namespace

// The picture's size and the mixing rate: the page sizes its canvas and opens Web Audio by them.
extern "C" EMSCRIPTEN_KEEPALIVE int qfScreenWidth() { return qf::SCREEN_WIDTH; }
extern "C" EMSCRIPTEN_KEEPALIVE int qfScreenHeight() { return qf::SCREEN_HEIGHT; }
extern "C" EMSCRIPTEN_KEEPALIVE int qfMixingRate() { return qf::MIXING_RATE; }

// The title picture, white on black, centred in 320×200 RGBA pixels: the page shows it before
// the show starts.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* qfTitlePicture() {
    using namespace qf;
    std::vector<uint8_t> bitmap(IMAGE_BYTES);
    unpackTitlePicture(bitmap.data());
    constexpr int LEFT = (SCREEN_WIDTH - IMAGE_WIDTH) / 2, TOP = (SCREEN_HEIGHT - IMAGE_HEIGHT) / 2;
    std::memset(titlePicture, 0, sizeof titlePicture);
    for (int y = 0; y < IMAGE_HEIGHT; y++)
        for (int x = 0; x < IMAGE_WIDTH; x++) {
            uint8_t* pixel = &titlePicture[4 * ((TOP + y) * SCREEN_WIDTH + LEFT + x)];
            std::memset(pixel, bitmap[y * IMAGE_WIDTH + x] ? TITLE_INK : 0, 3);
        }
    for (std::size_t p = 0; p < FRAME_BUFFER_BYTES; p++) titlePicture[4 * p + 3] = 255;
    return titlePicture;
}

// The whole program, from its tables to its end; the page hears of the end (qf_js_show_ended).
extern "C" EMSCRIPTEN_KEEPALIVE int qfRunShow() {
    using namespace qf;
    std::vector<std::string> args = {"quarterframe"};
    // A virtual clock is the silent show's, as in the capture program's frames job.
    if (webOptions().noSound || webOptions().virtualClockRate >= 0) args.push_back("-nosound");
    if (webOptions().stereo) args.push_back("-stereo");
    resetPasses();
    listenToKeys();
    int status = 1;
    try {
        status = runProgram(args);
    } catch (const std::exception& error) {
        platformSetTextMode();
        platformErrorWrite(std::string("quarterframe: ") + error.what() + "\n");
    }
    stopListeningToKeys();
    qf_js_show_ended(status);
    return status;
}
