#include "scenes/render_part.h"

#include "base/memory_plan.h"
#include "content/mesh.h"
#include "content/table_mesh.h"
#include "scenes/background.h"
#include "scenes/object_pipeline.h"
#include "scenes/part_overlay.h"
#include "scenes/scene_meshes.h"
#include "scenes/texture_pair.h"
#include "scenes/view_rays.h"
#include "show/frame_loop.h"

namespace qf {

namespace {

// Each part decides from the counts whether its mesh is still in place, so a mesh survives
// across frames and is rebuilt only when another part has changed the counts.
void prepareMesh(int part, int pair) {
    switch (part) {
    case 0:
        faceCount = 0;
        buildPointCloud(pair);
        break;
    case 3:
    case 5:
        if (faceCount != TORUS_FACES) buildTorusMesh();
        break;
    case 4:
        faceCount = 0;
        vertexCount = 0;
        break;
    case 6:
        if (faceCount != TABLE_MESH_FACE_COUNT) buildTableMesh();
        break;
    default: vertexCount = 0; break;
    }
}

void drawObject(int part, uint16_t partTick, ViewAngles object, int32_t musicRow) {
    if (part == 6)
        transformTableMesh(partTick);
    else
        transformMesh(object.tilt, object.turn, part, musicRow);
    if (part == 5 || part == 6) drawSortedFaces();
    if (part == 3) drawBlendedFaces();
    if (part == 0) drawCloudGlows(musicRow);
}

}  // namespace

int renderPart(uint16_t partTick, int16_t partIndex, int32_t musicRow, int32_t positionInPart) {
    const int part = static_cast<uint8_t>(partIndex);  // only the low byte tells the part
    const int16_t t = static_cast<int16_t>(partTick);

    int pair = texturePairOf(positionInPart);
    selectTexturePair(pair);
    prepareMesh(part, pair);

    Phase phase = phaseOf(framesDrawn);
    renderTarget = phaseTarget(phase);

    ViewRays rays = aimViewRays(phase, backgroundViewAngles(t, part));
    ViewAngles object = objectViewAngles(t);
    traceBackground(part, rays, phase, t, renderTarget);

    drawObject(part, partTick, object, musicRow);
    drawPartOverlay(part, positionInPart);
    return 0;
}

void resetScenes() { activeTexturePair = NO_TEXTURE_PAIR; }

}  // namespace qf
