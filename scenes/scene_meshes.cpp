// The point clouds and the faced torus, generated into the mesh from the sine tables.
#include "scenes/scene_meshes.h"

#include <algorithm>

#include "base/screen.h"
#include "content/mesh.h"
#include "content/random.h"
#include "content/tables.h"

namespace qf {

namespace {

constexpr int RING_STEPS = 16;  // around the torus ring, 16 table steps apart
constexpr int TUBE_STEPS = 8;   // around its tube, 32 table steps apart
constexpr int RING_ANGLE = SIN_TABLE_SIZE / RING_STEPS;
constexpr int TUBE_ANGLE = SIN_TABLE_SIZE / TUBE_STEPS;
constexpr int SPHERE_RINGS = 9;
constexpr int SPHERE_RING_ANGLE = 16;
constexpr int GRID_SIDE = 5;
constexpr int GRID_SPACING = 40;
constexpr int RANDOM_SPAN = 200;                        // −100..99
constexpr int TORUS_TEXTURE_CENTRE = TEXTURE_SIZE / 2;  // a band around the middle rows

void setModel(int i, int x, int y, int z) {
    vertices[i].x = static_cast<int16_t>(x);
    vertices[i].y = static_cast<int16_t>(y);
    vertices[i].z = static_cast<int16_t>(z);
}

// The sines of step i around the ring and j around the tube.
struct TorusAngles {
    int si, ci, sj, cj;
};
TorusAngles torusAngles(int i, int j) {
    return {SinTable[RING_ANGLE * i], CosTable[RING_ANGLE * i], SinTable[TUBE_ANGLE * j],
            CosTable[TUBE_ANGLE * j]};
}

int randomCoordinate() { return nextRandom() * RANDOM_SPAN / RANDOM_RANGE - RANDOM_SPAN / 2; }

}  // namespace

int16_t pointCloudSize(int pair) {
    constexpr int16_t SIZES[] = {RANDOM_CLOUD_VERTICES, GRID_CLOUD_VERTICES, SPHERE_CLOUD_VERTICES,
                                 TORUS_CLOUD_VERTICES};
    return SIZES[pair & 3];
}

void buildPointCloud(int pair) {
    if (vertexCount == pointCloudSize(pair)) return;
    switch (pair & 3) {
    case 0: buildRandomCloud(); break;
    case 1: buildGridCloud(); break;
    case 2: buildSphereCloud(); break;
    default: buildTorusCloud(); break;
    }
}

void buildRandomCloud() {
    for (int i = 0; i < RANDOM_CLOUD_VERTICES; i++) {
        // Drawn in the order x, y, z: the points depend on the generator's exact sequence.
        int x = randomCoordinate();
        int y = randomCoordinate();
        int z = randomCoordinate();
        setModel(i, x, y, z);
    }
    vertexCount = RANDOM_CLOUD_VERTICES;
}

void buildGridCloud() {
    const int centre = GRID_SIDE / 2;
    for (int i = 0; i < GRID_CLOUD_VERTICES; i++)
        setModel(i, (i % GRID_SIDE - centre) * GRID_SPACING,
                 (i / GRID_SIDE % GRID_SIDE - centre) * GRID_SPACING,
                 (i / (GRID_SIDE * GRID_SIDE) - centre) * GRID_SPACING);
    vertexCount = GRID_CLOUD_VERTICES;
}

void buildSphereCloud() {
    int v = 0;
    for (int i = 0; i < SPHERE_RINGS; i++) {
        int radius = SinTable[SPHERE_RING_ANGLE * i];
        int points = (radius >> 2) + 1;
        for (int k = 0; k < points; k++) {
            int a = k * SIN_TABLE_SIZE / points;
            setModel(v++, (SinTable[a] * radius) >> 5, (CosTable[a] * radius) >> 5,
                     2 * CosTable[SPHERE_RING_ANGLE * i]);
        }
    }
    vertexCount = static_cast<int16_t>(v);
}

void buildTorusCloud() {
    for (int i = 0; i < RING_STEPS; i++)
        for (int j = 0; j < TUBE_STEPS; j++) {
            TorusAngles a = torusAngles(i, j);
            // Up to ±157 on the outer side: the model fields are 16 bits wide for this.
            setModel(TUBE_STEPS * i + j, 2 * a.si + ((a.si * a.sj) >> 7),
                     2 * a.ci + ((a.ci * a.sj) >> 7), a.cj >> 1);
        }
    vertexCount = TORUS_CLOUD_VERTICES;
}

void buildTorusMesh() {
    for (int i = 0; i < RING_STEPS; i++) {
        for (int j = 0; j < TUBE_STEPS; j++) {
            TorusAngles a = torusAngles(i, j);
            int v = TUBE_STEPS * i + j;
            int x = a.si + ((a.si * a.sj) >> 8);
            int z = a.cj >> 2;
            setModel(v, x, a.ci + ((a.ci * a.sj) >> 8), z);
            vertices[v].texU =
                static_cast<int16_t>(std::clamp(2 * x / 3 + TORUS_TEXTURE_CENTRE, 0, TEXTURE_MASK));
            vertices[v].texV =
                static_cast<int16_t>(std::clamp(2 * z / 3 + TORUS_TEXTURE_CENTRE, 0, TEXTURE_MASK));

            // The quad from (i, j) to (i′, j′), split along that diagonal.
            int nextI = (i + 1) % RING_STEPS, nextJ = (j + 1) % TUBE_STEPS;
            auto index = [](int ring, int tube) {
                return static_cast<uint8_t>(TUBE_STEPS * ring + tube);
            };
            MeshFace& first = faces[2 * v];
            first.vertexA = index(i, j), first.vertexB = index(nextI, j),
            first.vertexC = index(nextI, nextJ);
            MeshFace& second = faces[2 * v + 1];
            second.vertexA = index(i, j), second.vertexB = index(nextI, nextJ),
            second.vertexC = index(i, nextJ);
        }
    }
    vertexCount = TORUS_VERTICES;
    faceCount = TORUS_FACES;
}

}  // namespace qf
