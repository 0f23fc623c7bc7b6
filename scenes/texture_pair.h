// texture_pair.h: which two Textures of the TextureBank the backgrounds see as textureA and
// textureB. The pair follows the pattern, so the pictures change once per pattern.
#pragma once

#include <cstdint>

namespace qf {

constexpr int TEXTURE_PAIRS = 4;
constexpr uint8_t NO_TEXTURE_PAIR = 255;  // nothing copied yet

// The pair (0..3) last copied into textureA and textureB; NO_TEXTURE_PAIR at program start.
extern uint8_t activeTexturePair;

// The pair of a pattern: the two low bits of positionInPart, also when it is negative.
constexpr int texturePairOf(int32_t positionInPart) { return positionInPart & (TEXTURE_PAIRS - 1); }

// Copies the pair's two Textures into textureA (first) and textureB, unless it is the active one.
void selectTexturePair(int pair);

}  // namespace qf
