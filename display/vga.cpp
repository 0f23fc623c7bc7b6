// Mode switches, the faded palette upload and the copy of a frame to the screen.
#include "display/vga.h"

#include <cstring>

#include "base/colour_cube.h"
#include "base/platform.h"
#include "base/program_exit.h"
#include "display/palette.h"

namespace qf {

uint8_t* videoMemory;

void setVideoMode13h() {
    if (!platformSetMode13h()) exitProgram(1);
    videoMemory = platformVideoMemory();
}

void setTextMode3() { platformSetTextMode(); }

void setPaletteFaded(int16_t level) {
    platformDacWriteIndex(0);
    for (int i = 0; i < 3 * DAC_UPLOAD_ENTRIES; i++) {
        int16_t c = Palette[i];
        if (level < FADE_NONE)
            c = static_cast<int16_t>((c * level) >> 6);
        else if (level > FADE_NONE)
            c = static_cast<int16_t>(c + (((255 - c) * (level - FADE_NONE)) >> 6));
        // The VGA DAC takes only 6 bits per component.
        platformDacWriteData(static_cast<uint8_t>(c >> 2));
    }
}

void presentFrame(uint8_t* destination, const uint8_t* source, int count) {
    std::memcpy(destination, source, static_cast<std::size_t>(count) * 4);
    platformFramePresented();
}

}  // namespace qf
