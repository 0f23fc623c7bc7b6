// The table mesh: scaled vertices, texture coordinates, the upper/lower split and its picture.
#include <gtest/gtest.h>

#include <cstring>

#include "TABLE_TEXTURE.h"
#include "content/mesh.h"
#include "content/table_mesh.h"
#include "tests/content/content_fixture.h"

namespace qf {

namespace {

// Builds the table mesh into the shared vertex, face and texture memory and checks what is left
// there: positions and texture coordinates, the half of the picture given to the faces, and what a
// second build touches. The mesh arrays are globals that outlive a test, so they are reset before
// and after each one, inside the lifetime of the memory plan.
struct TableMeshTest : ContentTest {
    void SetUp() override {
        ContentTest::SetUp();
        resetMesh();
    }
    void TearDown() override {
        resetMesh();
        ContentTest::TearDown();
    }
};

TEST_F(TableMeshTest, VerticesAreScaledAndProjectedOntoThePicture) {
    buildTableMesh();
    EXPECT_EQ(vertexCount, 46);
    EXPECT_EQ(faceCount, 88);
    struct {
        int i, x, y, z, u, v;
    } cases[] = {
        {0, 0, 0, -96, 32, 61},    // (0, −64, 0)
        {21, 60, 0, 48, 52, 13},   // (40, 32, 0)
        {2, 0, -27, -36, 32, 41},  // (0, −24, 18): height comes from −tz
        {9, 0, 9, -60, 32, 49},    // (0, −40, −6)
        {44, -18, 6, 6, 26, 27},   // (−12, 4, −4)
    };
    // With (tx, ty, tz) as the source point, the rows fit x = 3·tx/2, y = −3·tz/2, z = 3·ty/2, u =
    // 32 + tx/2, v = 29 − ty/2.
    for (auto c : cases) {
        const MeshVertex& v = vertices[c.i];
        EXPECT_EQ(v.x, c.x) << c.i;
        EXPECT_EQ(v.y, c.y) << c.i;
        EXPECT_EQ(v.z, c.z) << c.i;
        EXPECT_EQ(v.texU, c.u) << c.i;
        EXPECT_EQ(v.texV, c.v) << c.i;
    }
}

TEST_F(TableMeshTest, UpperFacesTakeTheUpperHalfOfThePicture) {
    buildTableMesh();
    for (int f = 0; f < 88; f++) {
        EXPECT_EQ(faces[f].texVOffset, f < 52 ? 0 : 64) << f;
        EXPECT_EQ(faces[f].vertexA, TABLE_MESH_FACES[f][0]);
    }
}

TEST_F(TableMeshTest, RebuildingKeepsRecordsBeyondTheCountsAndReloadsThePicture) {
    for (auto& v : vertices) v.light = 99;
    for (auto& f : faces) f.sorted = 1;
    // Indices 100 and 200 lie past the 88 faces and 46 vertices, so these marks survive only if
    // the build writes no further than its counts.
    faces[100].vertexA = 7;
    vertices[200].x = -5;
    std::memset(TextureBank, 0xEE, TEXTURE_BYTES);

    buildTableMesh();
    std::vector<MeshVertex> firstVertices(vertices, vertices + 256);
    std::vector<uint8_t> firstFaces(reinterpret_cast<uint8_t*>(faces),
                                    reinterpret_cast<uint8_t*>(faces + 256));
    // Wiped again so that the picture compared below can only come from the second build.
    std::memset(TextureBank, 0xEE, TEXTURE_BYTES);
    buildTableMesh();

    EXPECT_EQ(std::memcmp(firstVertices.data(), vertices, sizeof vertices), 0);
    EXPECT_EQ(std::memcmp(firstFaces.data(), faces, sizeof faces), 0);
    EXPECT_EQ(faces[100].vertexA, 7);
    EXPECT_EQ(vertices[200].x, -5);
    EXPECT_EQ(vertices[0].light, 99);  // per-frame fields are the pipeline's
    EXPECT_EQ(faces[0].sorted, 1);

    ASSERT_EQ(TABLE_TEXTURE_SIZE, 64u * 128u);
    for (int r = 0; r < 128; r++) {
        EXPECT_EQ(std::memcmp(TextureBank + r * 128, TABLE_TEXTURE + r * 64, 64), 0) << r;
        // Picture rows are 64 bytes but texture rows 128, so the right half keeps the fill.
        for (int c = 64; c < 128; c++) ASSERT_EQ(TextureBank[r * 128 + c], 0xEE) << r << "," << c;
    }
}

}  // namespace

}  // namespace qf
