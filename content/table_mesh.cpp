// The table mesh, from embedded data, and its texture.
#include "content/table_mesh.h"

#include <cmath>

#include "base/fixed.h"
#include "content/mesh.h"
#include "content/table_texture.h"

namespace qf {

// Turns a constant model into the global mesh and loads the picture that covers it. Vertices are
// scaled and their axes swapped first, because each face then reads the finished x and z of its
// corners to choose its half of the picture. Vertices 0..9 lie on the centre line tx = 0; from 10
// on they come in mirrored pairs, the even index on the negative side.
const int8_t TABLE_MESH_VERTICES[TABLE_MESH_VERTEX_COUNT][3] = {
    {0, -64, 0},   {0, -40, 8},  {0, -24, 18},  {0, -8, 18},  {0, 48, 8},    {0, 52, 0},
    {0, 48, -4},   {0, 8, -12},  {0, 0, -6},    {0, -40, -6}, {-12, -48, 0}, {12, -48, 0},
    {-20, -32, 0}, {20, -32, 0}, {-12, -24, 0}, {12, -24, 0}, {-16, -8, 0},  {16, -8, 0},
    {-24, 0, 0},   {24, 0, 0},   {-40, 32, 0},  {40, 32, 0},  {-16, 48, 0},  {16, 48, 0},
    {-8, 52, 0},   {8, 52, 0},   {-8, -28, 4},  {8, -28, 4},  {-12, -4, 4},  {12, -4, 4},
    {-4, -32, 8},  {4, -32, 8},  {-8, -8, 8},   {8, -8, 8},   {-4, 0, 14},   {4, 0, 14},
    {-8, 4, 16},   {8, 4, 16},   {-8, 40, 16},  {8, 40, 16},  {-8, -28, -4}, {8, -28, -4},
    {-12, -4, -4}, {12, -4, -4}, {-12, 4, -4},  {12, 4, -4},
};

// Faces come in mirrored pairs with the corner order reversed, which keeps the winding the same on
// both sides: 0, 1, 10 is matched by 0, 11, 1. buildTableMesh relies on that winding.
const uint8_t TABLE_MESH_FACES[TABLE_MESH_FACE_COUNT][3] = {
    {0, 1, 10},   {0, 11, 1},   {1, 30, 10},  {1, 11, 31},  {30, 12, 10}, {31, 11, 13},
    {30, 26, 12}, {31, 13, 27}, {1, 2, 30},   {1, 31, 2},   {2, 32, 30},  {2, 31, 33},
    {2, 3, 32},   {2, 33, 3},   {30, 32, 26}, {31, 27, 33}, {32, 28, 26}, {33, 27, 29},
    {12, 26, 14}, {13, 15, 27}, {14, 26, 28}, {15, 29, 27}, {14, 28, 16}, {15, 17, 29},
    {3, 34, 32},  {3, 33, 35},  {34, 28, 32}, {35, 33, 29}, {34, 36, 28}, {35, 29, 37},
    {28, 18, 16}, {29, 17, 19}, {3, 4, 34},   {3, 35, 4},   {34, 4, 38},  {35, 39, 4},
    {34, 38, 36}, {35, 37, 39}, {36, 38, 22}, {37, 23, 39}, {36, 22, 28}, {37, 29, 23},
    {28, 22, 18}, {29, 19, 23}, {18, 22, 20}, {19, 21, 23}, {38, 24, 22}, {39, 23, 25},
    {38, 4, 24},  {39, 25, 4},  {4, 5, 24},   {4, 25, 5},   {0, 10, 9},   {0, 9, 11},
    {9, 10, 40},  {9, 41, 11},  {10, 12, 40}, {11, 41, 13}, {12, 14, 40}, {13, 41, 15},
    {9, 40, 8},   {9, 8, 41},   {8, 40, 42},  {8, 43, 41},  {40, 14, 42}, {41, 43, 15},
    {42, 14, 16}, {43, 17, 15}, {16, 18, 42}, {17, 43, 19}, {42, 44, 8},  {43, 8, 45},
    {18, 44, 42}, {19, 43, 45}, {8, 44, 7},   {8, 7, 45},   {18, 20, 44}, {19, 45, 21},
    {20, 22, 44}, {21, 45, 23}, {7, 44, 22},  {7, 23, 45},  {7, 22, 6},   {7, 6, 23},
    {6, 22, 24},  {6, 25, 23},  {5, 6, 24},   {5, 25, 6},
};

const float TABLE_MESH_SCALE = 1.5f;

namespace {
constexpr int TEX_U_CENTRE = 64;  // texture column of tx = 0, halved: 12..52
constexpr int TEX_V_TOP = 58;     // texture row of ty = 58, halved: 3..61
constexpr uint8_t UPPER_HALF = 0;
constexpr uint8_t LOWER_HALF = 64;

// The components in the table are all even, so 1.5 times each is whole: 18 becomes 27. An odd one
// would lose its half towards zero.
int16_t scaled(int v) { return static_cast<int16_t>(truncToInt32(v * double(TABLE_MESH_SCALE))); }
}  // namespace

void buildTableMesh() {
    vertexCount = TABLE_MESH_VERTEX_COUNT;
    faceCount = TABLE_MESH_FACE_COUNT;
    for (int i = 0; i < TABLE_MESH_VERTEX_COUNT; i++) {
        int tx = TABLE_MESH_VERTICES[i][0], ty = TABLE_MESH_VERTICES[i][1];
        int tz = TABLE_MESH_VERTICES[i][2];
        MeshVertex& v = vertices[i];
        v.x = scaled(tx);
        v.z = scaled(ty);
        v.y = scaled(-tz);
        // A planar projection of the outline onto the 64×64 picture.
        v.texU = static_cast<int16_t>((tx + TEX_U_CENTRE) >> 1);
        // ty = −64 lands on row 61, ty = 52 on row 3. The row stays within one half, because a
        // vertex such as 0 serves upper and lower faces alike; only the face can carry the offset.
        v.texV = static_cast<int16_t>((TEX_V_TOP - ty) >> 1);
    }
    for (int f = 0; f < TABLE_MESH_FACE_COUNT; f++) {
        MeshFace& face = faces[f];
        face.vertexA = TABLE_MESH_FACES[f][0];
        face.vertexB = TABLE_MESH_FACES[f][1];
        face.vertexC = TABLE_MESH_FACES[f][2];
        const MeshVertex &a = vertices[face.vertexA], &b = vertices[face.vertexB],
                         &c = vertices[face.vertexC];
        // The winding seen from above picks the side of the picture the face shows.
        int16_t d = wrap16((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z));
        // Face 0 gives 0·24 − (−18)·36 = 648 and takes the upper half, face 52 gives −648 and
        // takes the lower. A d of 0 would also go to the lower half.
        face.texVOffset = d > 0 ? UPPER_HALF : LOWER_HALF;
    }
    loadTableTexture();
}

}  // namespace qf
