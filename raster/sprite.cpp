// sprite.cpp: a whole 256×64 picture over 128×32 grid cells, see-through.
#include "base/screen.h"
#include "raster/grid.h"
#include "raster/image_block.h"
#include "raster/raster.h"

namespace qf {

namespace {
constexpr int32_t SPRITE_COLUMNS = IMAGE_WIDTH / 2;  // 128 cells
constexpr int32_t SPRITE_ROWS = IMAGE_HEIGHT / 2;    // 32 cells
}  // namespace

void drawSprite(int16_t x, int16_t y, const uint8_t* image) {
    blendImageBlock(x, y, image + phaseOffset(), SPRITE_COLUMNS, SPRITE_ROWS);
}

}  // namespace qf
