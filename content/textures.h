// textures.h: the procedural textures. A midpoint-displacement height field, tiled on a
// 128×128 torus, finished by one of six rules into colours or heights.
#pragma once

#include <cstdint>

namespace qf {

// What generateTexture leaves behind. Even types work on textureA, odd ones on textureB.
enum TextureType : int16_t {
    TEXTURE_WARM = 0,       // orange/yellow lows, blue/white highs, a green wave, ten spots
    TEXTURE_VIVID = 1,      // red/magenta lows, green/white highs, a yellow wave, ten spots
    TEXTURE_HEIGHTS = 2,    // normalised heights 1..255, no colour
    TEXTURE_FOUR_TONE = 3,  // colours from its own heights against textureA's heights
    TEXTURE_BOWL = 4,       // heights: a square bowl, low in the middle, rising to the edges
    TEXTURE_GREY = 5,       // grey from its own heights against textureA's heights
};

// Overwrites the whole target Texture. Types 3 and 5 read textureA, which must hold heights.
// Always 0.
int16_t generateTexture(int16_t type);

// Intensities (0 upward, 128 = full) to a colour-cube index, each component rounded up at
// random in proportion to its remainder. Always draws three times: red, green, blue.
uint8_t ditherColour(int16_t r, int16_t g, int16_t b);

// Stretches a Texture's heights to 1..255 (lowest 1, highest 255). A flat field, which the
// generator never makes, becomes 1 everywhere.
void normaliseHeights(uint8_t* texture);

}  // namespace qf
