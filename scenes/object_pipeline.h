// object_pipeline.h: the part's object after its background: the mesh rotated into view
// space, projected onto the grid and drawn as sorted textured faces (Part::LIT_TORUS,
// Part::TABLE), blended shadowing faces (Part::SHADOW_TORUS) or pulsing glows (Part::CLOUD).
#pragma once

#include <cstdint>

#include "content/mesh.h"

namespace qf {

// View space: x right, y down the grid, z away from the eye, in model units.
constexpr int32_t NEAR_LIMIT = -200;  // a vertex is usable only in front of it: viewZ > −200
constexpr int32_t PROJECTION_DISTANCE = 200;
constexpr int32_t PROJECTION_SCALE = 100;
constexpr int32_t GRID_CENTRE_X = 80;
constexpr int32_t GRID_CENTRE_Y = 50;

constexpr int SHADE_LEVELS = 12;  // a face's shade 0..12, 6 for a face seen edge-on to y
constexpr int SHADE_EDGE_ON = 6;
constexpr int LIGHT_PER_LEVEL = 8;  // the fillers' light is 8 × level
constexpr int16_t UNLIT_LIGHT = SHADE_EDGE_ON * LIGHT_PER_LEVEL;  // a vertex no face lit
constexpr int32_t NO_DEPTH = -999;  // below every depth sum the meshes produce
// The pulses follow the music: one pattern of 64 rows is one turn of the 256-step tables.
constexpr int ROWS_TO_ANGLE = 4;

inline bool inFront(const MeshVertex& v) { return v.viewZ > NEAR_LIMIT; }
inline bool faceInFront(const MeshFace& f) {
    return inFront(vertices[f.vertexA]) && inFront(vertices[f.vertexB]) &&
           inFront(vertices[f.vertexC]);
}

// screenX and screenY of a vertex in front; a vertex behind keeps its old screen fields.
void projectVertex(MeshVertex& v);

// How a part's object moves.
enum class ObjectMotion : uint8_t {
    SWAY,          // turned and tilted by the object angles
    PULSING_SWAY,  // swaying, and growing from a point and back with every pattern
    TABLE_SPIN,    // the table's own three spins
};

// How a part's object is drawn once transformed.
enum class ObjectDrawer : uint8_t {
    NONE,
    GLOWS,          // drawCloudGlows
    BLENDED_FACES,  // drawBlendedFaces
    SORTED_FACES,   // drawSortedFaces
};

// Rotates vertices 0..vertexCount − 1 by the object angles (halved into the 256-step tables),
// turn about y then tilt about x; pulsing, then scales them by the pulse of musicRow. Projects.
void transformMesh(int32_t objectTilt, int32_t objectTurn, bool pulsing, int32_t musicRow);
// The table part: the table's own three spins about z, y and x from partTick. Projects.
void transformTableMesh(uint16_t partTick);

// The depth sort of drawSortedFaces: face indices from the farthest to the nearest, equal
// depths in index order, each taken face marked sorted. Returns how many faces it ordered.
int sortFacesByDepth(int32_t drawOrder[MESH_MAX_FACES]);
// The light level 0..12 of a face from the y part of its normal; false for a zero normal.
bool faceShade(const MeshFace& face, int32_t* shade);
// Clears every face's sorted mark and adds each face's shade to its three vertices.
void shadeFaces();
// Each vertex's light: the average of its faces' shades, clamped to 1..11, times 8.
void averageVertexLights();

// The lit torus and the table parts: sort, shade and draw every face textured, then clear the
// vertex lights.
void drawSortedFaces();
// The shadow torus part: every face as a see-through triangle, even vertices unchanged, odd ones
// black.
void drawBlendedFaces();

// What each drawer leaves in the mesh for the passes after, without a pixel drawn: for a pass
// nobody sees. The shadow torus's vertex lights; the lit faces' marks and lights, cleared
// again once shaded (shading first, so that even a vertex past vertexCount ends as it would).
void lightBlendedFaces();
void settleSortedFaces();

// The diameter of a cloud point's glow at depth viewZ, pulsing with musicRow.
int32_t cloudGlowSize(int32_t musicRow, int32_t viewZ);
// The cloud part: a halo and a core for every point in front that is near enough to the grid.
void drawCloudGlows(int32_t musicRow);

}  // namespace qf
