// texture_bank.h: start-up step 8, the fixed sequence that generates the textures, fills the
// TextureBank, unpacks the embedded images and precalculates the CubeMap.
#pragma once

void buildTextureBank();
