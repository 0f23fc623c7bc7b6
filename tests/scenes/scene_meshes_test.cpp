// The generated meshes: the clouds and the torus.
#include <gtest/gtest.h>

#include "content/random.h"
#include "scenes/scene_meshes.h"
#include "tests/scenes/scene_fixture.h"

namespace qf {

namespace {

using SceneMeshesTest = SceneFixture;

// Builds each generated mesh and compares counts and selected points with values worked out by
// hand. Point gathers the model coordinates of one vertex so that they can be compared and printed
// as a whole, and model reads them from the global vertices, which each build overwrites. A check
// therefore has to follow its own build call directly.
struct Point {
    int x, y, z;
    bool operator==(const Point&) const = default;
};
Point model(int i) { return {vertices[i].x, vertices[i].y, vertices[i].z}; }
std::ostream& operator<<(std::ostream& o, const Point& p) {
    return o << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}

TEST_F(SceneMeshesTest, GridAndSphereClouds) {
    buildGridCloud();
    EXPECT_EQ(vertexCount, 125);
    EXPECT_EQ(model(0), (Point{-80, -80, -80}));
    EXPECT_EQ(model(1), (Point{-40, -80, -80}));
    // Five points per axis at a spacing of 40, with x running fastest: index 62 = 2 · 25 + 2 · 5 +
    // 2 is the middle one on all three axes.
    EXPECT_EQ(model(62), (Point{0, 0, 0}));
    EXPECT_EQ(model(124), (Point{80, 80, 80}));

    buildSphereCloud();
    EXPECT_EQ(vertexCount, 86);
    EXPECT_EQ(model(0), (Point{0, 0, 126}));
    EXPECT_EQ(model(85), (Point{0, 0, -124}));
    // One pole and the rings of 7, 12 and 15 points come before ring 4.
    EXPECT_EQ(model(1 + 7 + 12 + 15 + 4), (Point{120, 0, 0})) << "ring 4, point 4";
}

TEST_F(SceneMeshesTest, TorusCloudKeepsItsOuterSide) {
    buildTorusCloud();
    EXPECT_EQ(vertexCount, 128);
    // i = 4, j = 2: 2·62 + (62·62 >> 7) = 154, beyond 8 bits; at i = 12 the shift rounds down.
    EXPECT_EQ(model(8 * 4 + 2).x, 154);
    // −124 + (−3844 >> 7) = −124 − 31 = −155, so the two sides are not exact mirror images.
    EXPECT_EQ(model(8 * 12 + 2).x, -155);
    for (int i = 0; i < 16; i++)
        for (int j = 0; j < 8; j++) {
            // Cut to 8 bits, 154 would turn into −102 and land on the opposite side. Rings whose
            // sine is 0 have no side to check.
            int si = SinTable[16 * i];
            EXPECT_TRUE(si == 0 || (model(8 * i + j).x > 0) == (si > 0)) << i << "," << j;
        }
}

TEST_F(SceneMeshesTest, RandomCloudIsBuiltOncePerPattern) {
    uint64_t before = randomDrawCount();
    buildPointCloud(0);
    // 100 points with three coordinates each; the difference is taken because the counter need not
    // start at 0.
    EXPECT_EQ(randomDrawCount() - before, 300u);
    for (int i = 0; i < vertexCount; i++) {
        EXPECT_GE(model(i).x, -100);
        EXPECT_LE(model(i).z, 99);
    }
    buildPointCloud(0);
    EXPECT_EQ(randomDrawCount() - before, 300u) << "the second call builds nothing";
    buildPointCloud(1);
    EXPECT_EQ(vertexCount, 125);
}

TEST_F(SceneMeshesTest, TorusMesh) {
    buildTorusMesh();
    EXPECT_EQ(vertexCount, 128);
    EXPECT_EQ(faceCount, 256);
    EXPECT_EQ(model(0), (Point{0, 63, 15}));
    EXPECT_EQ(vertices[0].texU, 64);
    EXPECT_EQ(vertices[0].texV, 74);
    struct {
        // Each grid cell gives two triangles. The last cell wraps both ways: vertex 127 is the
        // last point of the last ring, so its neighbours are 7, 0 and 120.
        int face, a, b, c;
    } cases[] = {{0, 0, 8, 9}, {1, 0, 9, 1}, {254, 127, 7, 0}, {255, 127, 0, 120}};
    for (auto c : cases) {
        EXPECT_EQ(faces[c.face].vertexA, c.a) << c.face;
        EXPECT_EQ(faces[c.face].vertexB, c.b) << c.face;
        EXPECT_EQ(faces[c.face].vertexC, c.c) << c.face;
    }
    // The starting values lie outside any expected coordinate, so the first vertex replaces them
    // all.
    int minU = 999, maxU = -999, minV = 999, maxV = -999;
    for (int i = 0; i < 128; i++) {
        minU = std::min<int>(minU, vertices[i].texU), maxU = std::max<int>(maxU, vertices[i].texU);
        minV = std::min<int>(minV, vertices[i].texV), maxV = std::max<int>(maxV, vertices[i].texV);
    }
    EXPECT_EQ(minU, 12);
    EXPECT_EQ(maxU, 115);
    EXPECT_EQ(minV, 54);
    EXPECT_EQ(maxV, 74);
}

}  // namespace

}  // namespace qf
