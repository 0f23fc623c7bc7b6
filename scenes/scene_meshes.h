// scene_meshes.h: the shapes that Part::CLOUD, Part::SHADOW_TORUS and Part::LIT_TORUS generate
// into the mesh from the sine tables: four point clouds, one per texture pair, and a faced
// torus.
#pragma once

#include <cstdint>

namespace qf {

constexpr int16_t RANDOM_CLOUD_VERTICES = 100;
constexpr int16_t GRID_CLOUD_VERTICES = 125;
constexpr int16_t SPHERE_CLOUD_VERTICES = 86;
constexpr int16_t TORUS_CLOUD_VERTICES = 128;
constexpr int16_t TORUS_VERTICES = 128;  // 16 steps around the ring × 8 around the tube
constexpr int16_t TORUS_FACES = 256;

// Vertex count of the cloud shown with texture pair 0..3.
int16_t pointCloudSize(int pair);

// Writes the pair's cloud (model coordinates only) unless vertexCount already has its size.
void buildPointCloud(int pair);

void buildRandomCloud();  // 100 points from nextRandom, −100..99 on each axis
void buildGridCloud();    // a 5×5×5 lattice from −80 to 80
void buildSphereCloud();  // nine rings of 1..16 points, radius 120
void buildTorusCloud();   // a ring of radius about 126 with a tube of about 31

// The faced torus of Part::SHADOW_TORUS and Part::LIT_TORUS: 128 vertices with texture coordinates,
// 256 faces.
void buildTorusMesh();

}  // namespace qf
