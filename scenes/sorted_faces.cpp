// Textured faces sorted back to front and filled.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/fixed.h"
#include "content/tables.h"
#include "raster/raster.h"
#include "scenes/object_pipeline.h"

namespace qf {

namespace {

constexpr int NORMAL_SHIFT = 12;  // ny · (65536 / len) >> 12: ny in −16..16 of its unit length
constexpr int MIN_LEVEL = 1;
constexpr int MAX_LEVEL = 11;

int facesInUse() { return std::clamp<int>(faceCount, 0, MESH_MAX_FACES); }

int32_t depthOf(const MeshFace& f) {
    return vertices[f.vertexA].viewZ + vertices[f.vertexB].viewZ + vertices[f.vertexC].viewZ;
}

// 65536 / len: the table below 512; the same rule computed for the longer normals of large
// faces, which the table does not reach.
int32_t reciprocalLength(int32_t len) {
    return len < RECIPROCAL_TABLE_SIZE ? ReciprocalTable[len] : FRACUNIT / len;
}

void addLight(MeshVertex& v, int32_t shade) {
    v.light = wrap16(v.light + shade);
    v.lightCount = wrap16(v.lightCount + 1);
}

// Ready for the next frame: nothing added into any light yet.
void clearVertexLights() {
    for (int i = 0; i < vertexCount; i++) vertices[i].light = vertices[i].lightCount = 0;
}

}  // namespace

int sortFacesByDepth(int32_t drawOrder[MESH_MAX_FACES]) {
    // The order of a selection sort that takes, scan after scan, the first of the farthest faces
    // not yet taken and stops when none lies above NO_DEPTH: the faces above NO_DEPTH not
    // already taken, farthest first, equal depths in index order. One key per face says both,
    // depth flipped so that farther sorts first and the index below it, so that no two keys are
    // equal and any sort gives that one order.
    int count = facesInUse();
    uint64_t keys[MESH_MAX_FACES];
    int n = 0;
    for (int f = 0; f < count; f++) {
        if (faces[f].sorted) continue;
        int32_t depth = depthOf(faces[f]);
        // A face whose depth sum is that low has a vertex behind the near limit and is never
        // drawn.
        if (depth <= NO_DEPTH) continue;
        uint32_t farFirst = ~(static_cast<uint32_t>(depth) ^ 0x80000000u);
        keys[n++] = static_cast<uint64_t>(farFirst) << 32 | static_cast<uint32_t>(f);
    }
    std::sort(keys, keys + n);
    for (int k = 0; k < n; k++) {
        int f = static_cast<int>(keys[k] & 0xFFFFFFFFu);
        drawOrder[k] = f;
        faces[f].sorted = 1;
    }
    return n;
}

bool faceShade(const MeshFace& face, int32_t* shade) {
    const MeshVertex& a = vertices[face.vertexA];
    const MeshVertex& b = vertices[face.vertexB];
    const MeshVertex& c = vertices[face.vertexC];
    int32_t e1x = b.viewX - a.viewX, e1y = b.viewY - a.viewY, e1z = b.viewZ - a.viewZ;
    int32_t e2x = c.viewX - a.viewX, e2y = c.viewY - a.viewY, e2z = c.viewZ - a.viewZ;
    int32_t nx = wrapSub(wrapMul(e1z, e2y), wrapMul(e1y, e2z));
    int32_t ny = wrapSub(wrapMul(e1x, e2z), wrapMul(e1z, e2x));
    int32_t nz = wrapSub(wrapMul(e1y, e2x), wrapMul(e1x, e2y));
    int32_t lengthSquared = wrapAdd(wrapAdd(wrapMul(nx, nx), wrapMul(ny, ny)), wrapMul(nz, nz));
    if (lengthSquared <= 0) return false;
    int32_t len = truncToInt32(std::sqrt(static_cast<double>(lengthSquared)));
    int32_t level = wrapMul(ny, reciprocalLength(len)) >> NORMAL_SHIFT;
    *shade = std::clamp(level + SHADE_EDGE_ON, 0, SHADE_LEVELS);
    return true;
}

void shadeFaces() {
    for (int f = 0; f < facesInUse(); f++) {
        MeshFace& face = faces[f];
        face.sorted = 0;
        int32_t shade;
        if (!faceShade(face, &shade)) continue;
        addLight(vertices[face.vertexA], shade);
        addLight(vertices[face.vertexB], shade);
        addLight(vertices[face.vertexC], shade);
    }
}

void averageVertexLights() {
    for (int i = 0; i < vertexCount; i++) {
        MeshVertex& v = vertices[i];
        if (v.lightCount == 0) {
            v.light = UNLIT_LIGHT;
            continue;
        }
        v.light = static_cast<int16_t>(std::clamp(v.light / v.lightCount, MIN_LEVEL, MAX_LEVEL) *
                                       LIGHT_PER_LEVEL);
    }
}

void settleSortedFaces() {
    shadeFaces();
    clearVertexLights();
}

void drawSortedFaces() {
    int32_t drawOrder[MESH_MAX_FACES];
    int ordered = sortFacesByDepth(drawOrder);
    shadeFaces();
    averageVertexLights();
    for (int n = 0; n < ordered; n++) {
        const MeshFace& f = faces[drawOrder[n]];
        // No clipping at the near limit: a face reaching behind it is skipped whole.
        if (!faceInFront(f)) continue;
        const MeshVertex& a = vertices[f.vertexA];
        const MeshVertex& b = vertices[f.vertexB];
        const MeshVertex& c = vertices[f.vertexC];
        drawTexturedTriangle(a.screenX, a.screenY, a.texU, wrap16(a.texV + f.texVOffset), a.light,
                             b.screenX, b.screenY, b.texU, wrap16(b.texV + f.texVOffset), b.light,
                             c.screenX, c.screenY, c.texU, wrap16(c.texV + f.texVOffset), c.light);
    }
    clearVertexLights();
}

}  // namespace qf
