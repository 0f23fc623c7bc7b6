// The fixed sequence that generates the textures and fills the TextureBank.
#include "content/texture_bank.h"

#include <cstring>

#include "base/memory_plan.h"
#include "content/cube_map.h"
#include "content/packed_image.h"
#include "content/textures.h"

namespace qf {

namespace {
uint8_t* slot(int k) { return TextureBank + k * TEXTURE_BYTES; }
void copyTexture(uint8_t* to, const uint8_t* from) { std::memcpy(to, from, TEXTURE_BYTES); }
}  // namespace

// Every later picture depends on the exact order of the random draws made here.
void buildTextureBank(int cubeMapThreads) {
    generateTexture(TEXTURE_WARM);
    copyTexture(slot(0), textureA);
    generateTexture(TEXTURE_VIVID);
    copyTexture(slot(1), textureB);
    generateTexture(TEXTURE_HEIGHTS);
    generateTexture(TEXTURE_FOUR_TONE);
    copyTexture(slot(2), textureB);
    generateTexture(TEXTURE_HEIGHTS);
    generateTexture(TEXTURE_FOUR_TONE);
    copyTexture(slot(3), textureB);
    // The images use slot 0 and textureB as scratch: keep slot 0 safe in textureA meanwhile.
    copyTexture(textureA, slot(0));
    unpackImages();
    copyTexture(slot(0), textureA);
    generateTexture(TEXTURE_HEIGHTS);
    generateTexture(TEXTURE_GREY);
    generateTexture(TEXTURE_BOWL);
    buildCubeMap(cubeMapThreads);
    copyTexture(textureA, slot(0));
}

}  // namespace qf
