// The object pipeline: rotation, projection and the faces drawn.
#include <gtest/gtest.h>

#include <algorithm>

#include "scenes/object_pipeline.h"
#include "scenes/scene_meshes.h"
#include "tests/scenes/scene_fixture.h"

namespace qf {

namespace {

using ObjectPipelineTest = SceneFixture;

// Checks the object pipeline one stage at a time: rotation and projection, depth sorting, face
// shading, light averaging and the glow size. The tests write the global vertices, faces and their
// counts directly, call one stage and read the result back from the same arrays. setView puts a
// vertex straight into view space, so the sorting and shading tests need no rotation first.
// Sorting and shading also share each face's sorted mark, which sorting sets and shading clears,
// so the order of those calls matters.
void setView(int i, int32_t x, int32_t y, int32_t z) {
    vertices[i].viewX = x;
    vertices[i].viewY = y;
    vertices[i].viewZ = z;
}

TEST_F(ObjectPipelineTest, UnturnedVertexRotatesAndProjects) {
    vertexCount = 2;
    vertices[0].x = 100, vertices[0].y = 0, vertices[0].z = 0;
    vertices[1].x = 0, vertices[1].y = -40, vertices[1].z = 90;
    // Even at angle 0 a coordinate is scaled by 63/64 per rotation instead of staying as it was: x
    // passes one such step, 100 · 63 >> 6 = 98, while z passes two.
    transformMesh(0, 0, false, 0);
    EXPECT_EQ(vertices[0].viewX, 98);
    EXPECT_EQ(vertices[0].viewZ, 0);
    // 98 · 100 / (0 + 200) + 80 = 129; the column is centred on 80 and the row on 50.
    EXPECT_EQ(vertices[0].screenX, 129);
    EXPECT_EQ(vertices[0].screenY, 50);
    // z: ((90·63) >> 6 = 88) · 63 >> 6 = 86; y: −40·63 >> 6 = −40 (rounded down).
    EXPECT_EQ(vertices[1].viewZ, 86);
    EXPECT_EQ(vertices[1].viewY, -40);
    EXPECT_EQ(vertices[1].screenY, -40 * 100 / 286 + 50);
}

TEST_F(ObjectPipelineTest, ProjectionStopsAtTheNearLimit) {
    MeshVertex v{};
    // The divisor is viewZ + 200, here 1, so the projection gives 3 · 100 + 80 = 380 and −2 · 100
    // + 50 = −150. Results off the screen are kept and not clamped.
    v.viewX = 3, v.viewY = -2, v.viewZ = -199;
    projectVertex(v);
    EXPECT_EQ(v.screenX, 380);
    EXPECT_EQ(v.screenY, -150);
    // Now the divisor would be 0. viewX changes as well, so that a projection carried out anyway
    // could not leave 380 behind by chance.
    v.viewZ = -200;
    v.viewX = 7;
    projectVertex(v);
    EXPECT_EQ(v.screenX, 380) << "a vertex at −200 keeps its old screen fields";
}

// At row 0 the pulse factor is 1: every cloud shrinks to within a cell of the centre.
TEST_F(ObjectPipelineTest, PulseAtRowZeroShrinksEveryCloudToAPoint) {
    for (int pair = 0; pair < 4; pair++) {
        buildPointCloud(pair);
        // The two angles are arbitrary non-zero values: the shrinking has to hold for a turned
        // cloud too.
        transformMesh(300, 77, true, 0);
        for (int i = 0; i < vertexCount; i++) {
            const MeshVertex& v = vertices[i];
            EXPECT_TRUE(v.viewX >= -2 && v.viewX <= 1 && v.viewZ >= -2 && v.viewZ <= 1) << i;
            EXPECT_LE(std::abs(v.screenX - 80), 1) << pair << ":" << i;
            EXPECT_LE(std::abs(v.screenY - 50), 1) << pair << ":" << i;
        }
    }
}

TEST_F(ObjectPipelineTest, SortIsFarthestFirstWithTiesInIndexOrder) {
    // Depth sums 5, 9, 5, 9, 2 (one vertex per face, used three times).
    const int32_t z[] = {5, 9, 5, 9, 2};
    vertexCount = faceCount = 5;
    for (int f = 0; f < 5; f++) {
        vertices[f].viewZ = 0;
        // Corners B and C are both vertex 5, which stays at viewZ 0, so the depth sum of face f is
        // z[f] alone.
        faces[f] = {static_cast<uint8_t>(f), 5, 5, 0, 0};
        setView(f, 0, 0, z[f]);
    }
    vertices[5].viewZ = 0;
    int32_t order[256];
    ASSERT_EQ(sortFacesByDepth(order), 5);
    EXPECT_EQ(std::vector<int32_t>(order, order + 5), (std::vector<int32_t>{1, 3, 0, 2, 4}));
    for (int f = 0; f < 5; f++) EXPECT_EQ(faces[f].sorted, 1);
    // Sorting passes over faces already marked, so a mark left standing would keep its face out of
    // the next sort. Shading is the step that takes the marks away.
    shadeFaces();
    for (int f = 0; f < 5; f++) EXPECT_EQ(faces[f].sorted, 0);
}

TEST_F(ObjectPipelineTest, SortLeavesOutFacesBelowItsStartingDepth) {
    vertexCount = 2, faceCount = 2;
    setView(0, 0, 0, -400);
    setView(1, 0, 0, 1);
    faces[0] = {0, 0, 0, 0, 0};  // depth −1200: never drawn
    faces[1] = {1, 1, 1, 0, 0};
    int32_t order[256];
    // The face that is too near is dropped from the count, not moved to the end of the order.
    EXPECT_EQ(sortFacesByDepth(order), 1);
    EXPECT_EQ(order[0], 1);
}

// The draw order as a selection sort makes it: scan after scan the first face strictly farther
// than all before it among those not yet taken, until no face lies above the starting depth.
std::vector<int32_t> selectionOrder(std::vector<uint8_t> taken) {
    std::vector<int32_t> order;
    // Mirrors the limits expected of the sort: a count of −3 acts as 0, and 300 acts as
    // MESH_MAX_FACES.
    const int count = std::clamp<int>(faceCount, 0, MESH_MAX_FACES);
    for (int n = 0; n < count; n++) {
        int32_t best = NO_DEPTH;
        int farthest = -1;
        for (int f = 0; f < count; f++) {
            const MeshFace& face = faces[f];
            int32_t depth = vertices[face.vertexA].viewZ + vertices[face.vertexB].viewZ +
                            vertices[face.vertexC].viewZ;
            // The strict comparison keeps the lowest index among equal depths; with >= ties would
            // come out in reverse.
            if (!taken[f] && depth > best) best = depth, farthest = f;
        }
        if (farthest < 0) break;
        order.push_back(farthest);
        taken[farthest] = 1;
    }
    return order;
}

// Compares the sort with the slow reference above, both for the order returned and for the marks
// left on the faces.
TEST_F(ObjectPipelineTest, SortGivesTheSelectionOrderOnManyMeshes) {
    // Few distinct depths (many ties), depths around the starting value, faces already taken,
    // and counts from none to beyond the order's length.
    struct Shape {
        int faces, vertices;
        int32_t low, high;  // viewZ range
        int takenOneIn;     // 0: no face taken beforehand
    } shapes[] = {
        {256, 128, -150, 150, 0}, {256, 128, -2, 2, 0},     {256, 256, -340, -330, 0},
        {88, 60, -400, 400, 7},   {256, 4, -334, -332, 3},  {1, 1, -333, -333, 0},
        {1, 1, -332, -332, 0},    {0, 0, 0, 0, 0},          {300, 200, -50, 50, 0},
        {-3, 5, 0, 9, 0},         {256, 200, -999, 999, 2},
    };
    // A fixed seed makes every run use the same meshes, so a failing round can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed](int32_t low, int32_t high) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped. Both ends of the range are included: next(0, 6) takes the remainder by 7.
        return low + static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(high - low + 1));
    };
    for (const Shape& shape : shapes) {
        for (int round = 0; round < 20; round++) {
            faceCount = static_cast<int16_t>(shape.faces);
            vertexCount = static_cast<int16_t>(shape.vertices);
            // With no vertices the faces still refer to vertex 0, so that one always gets a depth.
            for (int i = 0; i < std::max(1, shape.vertices); i++)
                vertices[i].viewZ = next(shape.low, shape.high);
            std::vector<uint8_t> taken(MESH_MAX_FACES);
            for (int f = 0; f < MESH_MAX_FACES; f++) {
                auto corner = [&] {
                    return static_cast<uint8_t>(next(0, std::max(0, shape.vertices - 1)));
                };
                // A braced list is evaluated from left to right, which fixes which random number
                // goes to which corner.
                faces[f] = {corner(), corner(), corner(), 0, 0};
                if (shape.takenOneIn && next(0, shape.takenOneIn - 1) == 0)
                    faces[f].sorted = taken[f] = 1;
            }
            std::vector<int32_t> expected = selectionOrder(taken);
            int32_t order[MESH_MAX_FACES];
            int ordered = sortFacesByDepth(order);
            ASSERT_EQ(std::vector<int32_t>(order, order + ordered), expected)
                << shape.faces << " faces, viewZ " << shape.low << ".." << shape.high << ", round "
                << round;
            // Marks must now stand on the faces just ordered and on those taken beforehand. The
            // loop runs over the whole array, so faces beyond faceCount are checked as well.
            for (int32_t f : expected) taken[f] = 1;
            for (int f = 0; f < MESH_MAX_FACES; f++) ASSERT_EQ(faces[f].sorted, taken[f]) << f;
        }
    }
}

TEST_F(ObjectPipelineTest, ShadeFollowsTheYPartOfTheNormal) {
    // Vertex A lies at the origin, so b and c are also the two edges. An edge-on face has shade 6,
    // and the y part of the normal moves it up or down: the fourth case gives 6 + 3 = 9.
    struct {
        int32_t b[3], c[3];
        bool lit;
        int32_t shade;
    } cases[] = {
        {{10, 0, 0}, {0, 0, 10}, true, 12},  // ny = 100 of length 100
        {{0, 0, 10}, {10, 0, 0}, true, 0},   // the other way round
        {{10, 0, 0}, {0, 10, 0}, true, 6},   // edge-on to y
        {{40, 0, 0}, {0, 40, 10}, true, 9},  // length 1649: 400 · (65536 / 1649) >> 12 = 3
        {{10, 0, 0}, {20, 0, 0}, false, 0},  // degenerate: no light
    };
    for (auto& c : cases) {
        setView(0, 0, 0, 0);
        setView(1, c.b[0], c.b[1], c.b[2]);
        setView(2, c.c[0], c.c[1], c.c[2]);
        int32_t shade = -1;
        // In the last case both edges lie on one line, the normal has length 0 and there is
        // nothing to divide by. The shade is meaningful only when the call returns true.
        EXPECT_EQ(faceShade({0, 1, 2, 0, 0}, &shade), c.lit);
        if (c.lit) {
            EXPECT_EQ(shade, c.shade) << c.b[0] << "," << c.c[1];
        }
    }
}

TEST_F(ObjectPipelineTest, VertexLightIsTheClampedAverageTimesEight) {
    // 13 / 2 = 6 and 6 · 8 = 48. Averages are held between 1 and 11, so 0 gives 8 and 40 / 3 = 13
    // gives 88. A vertex with count 0 gets 48 without any division.
    struct {
        int16_t light, count, result;
    } cases[] = {
        {13, 2, 48}, {0, 1, 8}, {40, 3, 88}, {24, 2, 88}, {0, 0, 48},
    };
    vertexCount = 5;
    for (int i = 0; i < 5; i++)
        vertices[i].light = cases[i].light, vertices[i].lightCount = cases[i].count;
    averageVertexLights();
    for (int i = 0; i < 5; i++) EXPECT_EQ(vertices[i].light, cases[i].result) << i;
}

TEST_F(ObjectPipelineTest, SortedFacesClearTheLightsForTheNextFrame) {
    buildTorusMesh();
    transformMesh(40, 100, false, 0);
    // Lights and counts add up over the faces of a frame, so they must be 0 again afterwards, or
    // this frame would leak into the next average.
    drawSortedFaces();
    for (int i = 0; i < vertexCount; i++) {
        EXPECT_EQ(vertices[i].light, 0);
        EXPECT_EQ(vertices[i].lightCount, 0);
    }
    for (int f = 0; f < faceCount; f++) EXPECT_EQ(faces[f].sorted, 0);
}

TEST_F(ObjectPipelineTest, GlowSizePulsesAndShrinksWithDepth) {
    // Row 64 repeats the size of row 0, so the pulse has a period of 64 rows, with row 32 at its
    // middle. Depth divides as in the projection: −199 is the last viewZ before the divisor
    // reaches 0.
    struct {
        int32_t row, viewZ, size;
    } cases[] = {
        {0, 0, 4}, {32, 0, 11}, {16, 0, 8}, {0, -199, 844}, {32, 100, 7}, {64, 0, 4},
    };
    for (auto c : cases)
        EXPECT_EQ(cloudGlowSize(c.row, c.viewZ), c.size) << c.row << "," << c.viewZ;
}

}  // namespace

}  // namespace qf
