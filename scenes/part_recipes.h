// part_recipes.h: what each part draws at each stage of a frame, one row per part. renderPart
// reads the row of the part it draws and hands each stage its column; no stage asks which
// part it is drawing.
#pragma once

#include <cstdint>

#include "scenes/background.h"
#include "scenes/object_pipeline.h"
#include "scenes/part_overlay.h"
#include "scenes/parts.h"
#include "scenes/view_rays.h"

namespace qf {

// The Mesh a part needs. A mesh stays from frame to frame while the counts say it is in place.
enum class PartMesh : uint8_t {
    NONE,         // no object: the vertices dropped, the faces left as they are
    CLEARED,      // no object, and both counts cleared
    POINT_CLOUD,  // the cloud shape of the frame's texture pair
    TORUS,
    TABLE,
};

struct PartRecipe {
    PartMesh mesh;
    BackgroundTracer background;  // nullptr: no cell is written
    ViewLaw view;                 // the background's view angles
    ObjectMotion motion;
    ObjectDrawer drawer;
    Overlay overlay;
};

// The recipe of a partIndex, by its low byte; a byte past the parts gets one that draws
// nothing.
const PartRecipe& partRecipe(int16_t partIndex);
inline const PartRecipe& partRecipe(Part part) { return partRecipe(partIndexOf(part)); }

}  // namespace qf
