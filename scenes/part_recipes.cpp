// The table of recipes: what each part draws at each stage of a frame.
#include "scenes/part_recipes.h"

#include <iterator>

#include "scenes/background_lanes.h"

namespace qf {

namespace {

// One row per part, in the order of Part.
constexpr PartRecipe PART_RECIPES[] = {
    // CLOUD
    {PartMesh::POINT_CLOUD, traceWarpedPlaneBackground, steadySpinView, ObjectMotion::PULSING_SWAY,
     ObjectDrawer::GLOWS, Overlay::CREDITS},
    // TITLE
    {PartMesh::NONE, traceSideWallsBackground, steadySpinView, ObjectMotion::SWAY,
     ObjectDrawer::NONE, Overlay::PICTURES},
    // INVERTED_BOX
    {PartMesh::NONE, traceInvertedBoxBackground, steadySpinView, ObjectMotion::SWAY,
     ObjectDrawer::NONE, Overlay::NONE},
    // SHADOW_TORUS
    {PartMesh::TORUS, traceSquareTunnelBackground, steadySpinView, ObjectMotion::SWAY,
     ObjectDrawer::BLENDED_FACES, Overlay::NONE},
    // CROSSED_PLANES
    {PartMesh::CLEARED, traceCrossedPlanesBackground, steadySpinView, ObjectMotion::SWAY,
     ObjectDrawer::NONE, Overlay::NONE},
    // LIT_TORUS
    {PartMesh::TORUS, traceCircularTunnelBackground, steadySpinView, ObjectMotion::SWAY,
     ObjectDrawer::SORTED_FACES, Overlay::NONE},
    // TABLE
    {PartMesh::TABLE, traceCubeMapBackground, swayAheadView, ObjectMotion::TABLE_SPIN,
     ObjectDrawer::SORTED_FACES, Overlay::NONE},
    // GREETINGS
    {PartMesh::NONE, traceFloorOverSkyBackground, lowSwayView, ObjectMotion::SWAY,
     ObjectDrawer::NONE, Overlay::GREETINGS},
};
static_assert(std::size(PART_RECIPES) == PART_COUNT, "one recipe for every part");

// What a partIndex beyond the parts draws: no cell, no object, no overlay; its vertices are
// dropped like those of any part without an object.
constexpr PartRecipe NO_PART = {
    PartMesh::NONE, nullptr, steadySpinView, ObjectMotion::SWAY, ObjectDrawer::NONE, Overlay::NONE};

}  // namespace

const PartRecipe& partRecipe(int16_t partIndex) {
    const uint8_t part = static_cast<uint8_t>(partIndex);  // only the low byte tells the part
    return part < PART_COUNT ? PART_RECIPES[part] : NO_PART;
}

}  // namespace qf
