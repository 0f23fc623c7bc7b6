// Placeholder until the table mesh lands.
#include "content/table_mesh.h"

#include "content/mesh.h"

void buildTableMesh() {
    vertexCount = 46;
    faceCount = 88;
}
