// Placeholder module loader.
#include "music/module_image.h"

struct ModuleImage {
    int unused;
};
struct ModulePlayer {
    int unused;
};
ModulePlayer modulePlayer;

namespace {
ModuleImage placeholder;
}

ModuleImage* embeddedModuleImage() { return &placeholder; }
ModuleImage* loadModuleImage(ModuleImage* image, ModulePlayer*) { return image; }
void freeModuleImage(ModuleImage*) {}
