// The shadowing torus: its faces blended into the background they darken.
#include "raster/raster.h"
#include "scenes/object_pipeline.h"

namespace qf {

namespace {
constexpr int16_t BLEND_UNCHANGED_LEVEL = 6;
constexpr int16_t BLEND_BLACK_LEVEL = 0;
}  // namespace

void lightBlendedFaces() {
    // The even steps around the tube leave the background as it is, the odd ones black it out:
    // the faces shade the tunnel in bands.
    for (int i = 0; i < vertexCount; i++)
        vertices[i].light = i % 2 == 0 ? BLEND_UNCHANGED_LEVEL : BLEND_BLACK_LEVEL;
}

void drawBlendedFaces() {
    lightBlendedFaces();
    for (int f = 0; f < faceCount && f < MESH_MAX_FACES; f++) {
        const MeshFace& face = faces[f];
        if (!faceInFront(face)) continue;
        const MeshVertex& a = vertices[face.vertexA];
        const MeshVertex& b = vertices[face.vertexB];
        const MeshVertex& c = vertices[face.vertexC];
        drawBlendedTriangle(a.screenX, a.screenY, a.light, b.screenX, b.screenY, b.light, c.screenX,
                            c.screenY, c.light);
    }
}

}  // namespace qf
