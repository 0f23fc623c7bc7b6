// table_mesh.h: the one mesh that comes from embedded data, and its texture.
#pragma once

#include <cstdint>

namespace qf {

constexpr int TABLE_MESH_VERTEX_COUNT = 46;
constexpr int TABLE_MESH_FACE_COUNT = 88;

// (tx, ty, tz): symmetric in tx; ty becomes the depth axis, −tz the vertical one.
extern const int8_t TABLE_MESH_VERTICES[TABLE_MESH_VERTEX_COUNT][3];
// Vertex indices; faces 0..51 form the upper side, 52..87 the lower side.
extern const uint8_t TABLE_MESH_FACES[TABLE_MESH_FACE_COUNT][3];
extern const float TABLE_MESH_SCALE;  // 1.5

// Replaces the mesh by the table mesh (46 vertices, 88 faces) and loads its texture into the
// left half of TextureBank slot 0. Records beyond the counts keep what was there.
void buildTableMesh();

}  // namespace qf
