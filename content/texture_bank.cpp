// Placeholder until the procedural textures land.
#include "content/texture_bank.h"

void buildTextureBank() {}
