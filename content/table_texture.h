// table_texture.h: the table mesh's own picture, 64 columns × 128 rows of colour-cube indices:
// rows 0..63 the upper side, rows 64..127 the lower side.
#pragma once

namespace qf {

constexpr int TABLE_TEXTURE_WIDTH = 64;
constexpr int TABLE_TEXTURE_HEIGHT = 128;

// Copies the picture into columns 0..63 of TextureBank rows 0..127; the right half of slot 0
// stays as it was.
void loadTableTexture();

}  // namespace qf
