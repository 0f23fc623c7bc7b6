// table_mesh.h: the one mesh that comes from embedded data, and its texture.
#pragma once

// Replaces the Mesh by the table mesh (46 vertices, 88 faces) and loads its texture into the
// left half of TextureBank slot 0.
void buildTableMesh();
