// texture_bank.h: the fixed sequence that generates the textures, fills the TextureBank,
// unpacks the embedded images and precalculates the CubeMap.
#pragma once

namespace qf {

// Afterwards the TextureBank holds types 0, 1, 3, 3, textureA a copy of slot 0 and textureB
// the grey type 5. cubeMapThreads: 0 for all cores (the result never depends on it).
void buildTextureBank(int cubeMapThreads = 0);

}  // namespace qf
