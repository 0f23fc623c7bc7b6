// mesh.h: the one global triangle mesh that the three-dimensional parts transform and draw.
#pragma once

#include <cstdint>

namespace qf {

constexpr int MESH_MAX_VERTICES = 256;  // faces name vertices by 8-bit indices
constexpr int MESH_MAX_FACES = 256;     // the length of the per-frame depth order

struct MeshVertex {
    // Model space. 16 bits rather than 8: the ring cloud of Part::CLOUD reaches ±157 on its
    // outer side, which an 8-bit field would fold onto the opposite side of the ring.
    int16_t x, y, z;
    int32_t viewX;  // rotated, integer units
    int32_t viewY;
    int32_t viewZ;       // depth; visible when viewZ > −200
    int32_t screenX;     // projected grid column, visible vertices only
    int32_t screenY;     // projected grid row
    int16_t texU;        // TextureBank column 0..127
    int16_t texV;        // TextureBank row before the face's texVOffset
    int16_t light;       // light handed to the fillers; accumulates during a frame
    int16_t lightCount;  // faces added into light this frame
};

struct MeshFace {
    uint8_t vertexA, vertexB, vertexC;
    uint8_t sorted;      // 1 while the depth sort has taken the face
    uint8_t texVOffset;  // 0: upper half of the texture, 64: lower half
};

extern int16_t vertexCount;
extern int16_t faceCount;
extern MeshVertex vertices[MESH_MAX_VERTICES];
extern MeshFace faces[MESH_MAX_FACES];

// Back to program start: both counts and every record zero.
void resetMesh();

}  // namespace qf
