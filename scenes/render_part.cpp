// Placeholder until the scenes land: leaves the FrameBuffer as it is.
#include "scenes/render_part.h"

int renderPart(uint16_t, int16_t, int32_t, int32_t) { return 0; }
void resetScenes() {}
