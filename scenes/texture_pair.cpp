// Which two textures of the TextureBank the backgrounds see.
#include "scenes/texture_pair.h"

#include <cstring>

#include "base/memory_plan.h"

namespace qf {

uint8_t activeTexturePair = NO_TEXTURE_PAIR;

namespace {
// TextureBank slots copied into textureA and textureB for each pair: the four combinations
// of slot 0 or 2 with slot 1 or 3, one step at a time.
constexpr int PAIR_SLOTS[TEXTURE_PAIRS][2] = {{0, 1}, {2, 1}, {2, 3}, {0, 3}};
}  // namespace

void selectTexturePair(int pair) {
    if (pair == activeTexturePair) return;
    std::memcpy(textureA, TextureBank + PAIR_SLOTS[pair][0] * TEXTURE_BYTES, TEXTURE_BYTES);
    std::memcpy(textureB, TextureBank + PAIR_SLOTS[pair][1] * TEXTURE_BYTES, TEXTURE_BYTES);
    activeTexturePair = static_cast<uint8_t>(pair);
}

}  // namespace qf
