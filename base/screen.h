// screen.h: the sizes of the screen, the drawing grid and the pictures, named once.
#pragma once

#include <cstddef>

namespace qf {

constexpr int SCREEN_WIDTH = 320;                                         // mode 13h pixels per row
constexpr int SCREEN_HEIGHT = 200;                                        // mode 13h rows
constexpr std::size_t FRAME_BUFFER_BYTES = SCREEN_WIDTH * SCREEN_HEIGHT;  // 64000
constexpr int FRAME_BUFFER_WORDS = FRAME_BUFFER_BYTES / 4;                // 16000 32-bit moves

// The screen as it is seen: 320×200 on a 4:3 display is 320×240 square pixels.
constexpr int DISPLAY_WIDTH = 320;
constexpr int DISPLAY_HEIGHT = 240;

// The half-resolution drawing grid: cell (x, y) is renderTarget + GRID_ROW_STRIDE·y + 2·x.
constexpr int GRID_WIDTH = 160;
constexpr int GRID_HEIGHT = 100;
constexpr int GRID_CELLS = GRID_WIDTH * GRID_HEIGHT;  // 16000 cells per phase
constexpr int GRID_ROW_STRIDE = 2 * SCREEN_WIDTH;     // 640 bytes: two screen rows
constexpr int GRID_COLUMN_STRIDE = 2;

// Textures: 128×128 bytes, row stride 128.
constexpr int TEXTURE_SIZE = 128;
constexpr int TEXTURE_MASK = TEXTURE_SIZE - 1;
constexpr std::size_t TEXTURE_BYTES = TEXTURE_SIZE * TEXTURE_SIZE;  // 16384
constexpr int TEXTURE_INDEX_MASK = 0x3FFF;                          // a whole Texture wraps

// Images of the ImageBank (imageA, imageB, fontImage) and CubeMap faces share the slot size.
constexpr int IMAGE_WIDTH = 256;
constexpr int IMAGE_HEIGHT = 64;
constexpr std::size_t IMAGE_BYTES = IMAGE_WIDTH * IMAGE_HEIGHT;  // 16384

static_assert(IMAGE_BYTES == TEXTURE_BYTES, "ImageBank slots and Textures are both 16 KB");
static_assert(FRAME_BUFFER_BYTES == 64000);

}  // namespace qf
