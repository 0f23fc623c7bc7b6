// content_blocks.h: the blocks decodePackedImage works in, allocated on first use (and again
// whenever a test in the same process has released the memory plan).
#pragma once

#include "base/colour_cube.h"
#include "base/memory_plan.h"
#include "display/palette.h"
#include "platform/offline/offline_platform.h"

namespace qf {

inline void ensureContentBlocks() {
    if (TextureBank && textureB) return;
    resetOfflinePlatform();
    releaseMemoryPlan();
    allocateDrawingBlocks();
    allocateMapBlock();
    fillBlendTable();
}

}  // namespace qf
