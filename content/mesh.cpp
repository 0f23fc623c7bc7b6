// The global triangle mesh the three-dimensional parts transform and draw.
#include "content/mesh.h"

#include <cstring>

namespace qf {

int16_t vertexCount;
int16_t faceCount;
MeshVertex vertices[MESH_MAX_VERTICES];
MeshFace faces[MESH_MAX_FACES];

void resetMesh() {
    vertexCount = 0;
    faceCount = 0;
    std::memset(vertices, 0, sizeof vertices);
    std::memset(faces, 0, sizeof faces);
}

}  // namespace qf
