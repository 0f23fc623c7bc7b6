// module_image.h: the embedded tracker module in the player's in-memory layout.
#pragma once

#include <cstdint>

struct ModuleImage;   // the module bytes, with the resolved pointers kept beside them
struct ModulePlayer;  // the sound system's S3M player
extern ModulePlayer modulePlayer;

// The program's own module, fresh (not yet loaded).
ModuleImage* embeddedModuleImage();

// Sets up the image for playModule in place; errors end in reportSoundError.
ModuleImage* loadModuleImage(ModuleImage* image, ModulePlayer* player);
// Releases the pattern table and every instrument handle.
void freeModuleImage(ModuleImage* image);
