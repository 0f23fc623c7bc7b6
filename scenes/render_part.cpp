// One frame of one part, stage by stage as its recipe says.
#include "scenes/render_part.h"

#include "base/memory_plan.h"
#include "base/phase.h"
#include "content/mesh.h"
#include "content/table_mesh.h"
#include "content/table_texture.h"
#include "scenes/object_pipeline.h"
#include "scenes/part_overlay.h"
#include "scenes/part_recipes.h"
#include "scenes/scene_meshes.h"
#include "scenes/texture_pair.h"
#include "scenes/view_rays.h"

namespace qf {

namespace {

// Each part decides from the counts whether its mesh is still in place, so a mesh survives
// across frames and is rebuilt only when another part has changed the counts.
void prepareMesh(PartMesh mesh, int pair) {
    switch (mesh) {
    case PartMesh::POINT_CLOUD:
        faceCount = 0;
        buildPointCloud(pair);
        break;
    case PartMesh::TORUS:
        if (faceCount != TORUS_FACES) buildTorusMesh();
        break;
    case PartMesh::CLEARED:
        faceCount = 0;
        vertexCount = 0;
        break;
    case PartMesh::TABLE:
        if (faceCount != TABLE_MESH_FACE_COUNT) buildTableMesh();
        break;
    case PartMesh::NONE: vertexCount = 0; break;
    }
}

void transformObject(ObjectMotion motion, uint16_t partTick, ViewAngles object, int32_t musicRow) {
    if (motion == ObjectMotion::TABLE_SPIN)
        transformTableMesh(partTick);
    else
        transformMesh(object.tilt, object.turn, motion == ObjectMotion::PULSING_SWAY, musicRow);
}

// A pass nobody sees still leaves in the mesh what the passes after it read.
void settleObject(ObjectDrawer drawer) {
    switch (drawer) {
    case ObjectDrawer::NONE:
    case ObjectDrawer::GLOWS: break;
    case ObjectDrawer::BLENDED_FACES: lightBlendedFaces(); break;
    case ObjectDrawer::SORTED_FACES: settleSortedFaces(); break;
    }
}

void drawObject(ObjectDrawer drawer, int32_t musicRow) {
    switch (drawer) {
    case ObjectDrawer::NONE: break;
    case ObjectDrawer::GLOWS: drawCloudGlows(musicRow); break;
    case ObjectDrawer::BLENDED_FACES: drawBlendedFaces(); break;
    case ObjectDrawer::SORTED_FACES: drawSortedFaces(); break;
    }
}

}  // namespace

namespace {
int64_t unseenPasses = 0;
}  // namespace

void leaveNextPassesUnseen(int64_t passes) { unseenPasses = passes; }

void renderPart(uint16_t partTick, int16_t partIndex, int32_t musicRow, int32_t positionInPart,
                Phase phase) {
    const PartRecipe& recipe = partRecipe(partIndex);
    const int16_t t = static_cast<int16_t>(partTick);

    int pair = texturePairOf(positionInPart);
    selectTexturePair(pair);
    prepareMesh(recipe.mesh, pair);

    setRenderPhase(phase);

    ViewAngles object = objectViewAngles(t);
    if (unseenPasses > 0) {
        unseenPasses--;
        transformObject(recipe.motion, partTick, object, musicRow);
        settleObject(recipe.drawer);
        return;
    }
    ViewRays rays = aimViewRays(phase, recipe.view(t));
    if (recipe.background) recipe.background(rays, phase, t, renderTarget);

    transformObject(recipe.motion, partTick, object, musicRow);
    drawObject(recipe.drawer, musicRow);
    drawPartOverlay(recipe.overlay, positionInPart);
}

void skipPartsBefore(int16_t partIndex) {
    for (int16_t k = 0; k < partIndex; k++)
        if (partRecipe(k).mesh == PartMesh::TABLE) loadTableTexture();
}

void resetScenes() {
    activeTexturePair = NO_TEXTURE_PAIR;
    unseenPasses = 0;
}

}  // namespace qf
