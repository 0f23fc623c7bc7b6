// The part's object turned and moved into view space, then projected onto the grid.
#include <cmath>

#include "base/fixed.h"
#include "content/tables.h"
#include "scenes/object_pipeline.h"

namespace qf {

namespace {

constexpr int ROTATION_SHIFT = 6;  // the tables' amplitude 63 is taken as 64
constexpr int PULSE_SHIFT = 7;
constexpr int PULSE_BASE = 64;

struct Rotation {
    int32_t c, s;
};
Rotation rotation(int angle) {
    return {CosTable[angle & SIN_TABLE_MASK], SinTable[angle & SIN_TABLE_MASK]};
}

// (a, b) turned by r: (a·c + b·s, b·c − a·s) >> 6.
void rotate(Rotation r, int32_t a, int32_t b, int32_t* outA, int32_t* outB) {
    *outA = wrapAdd(wrapMul(a, r.c), wrapMul(b, r.s)) >> ROTATION_SHIFT;
    *outB = wrapSub(wrapMul(b, r.c), wrapMul(a, r.s)) >> ROTATION_SHIFT;
}

int32_t spin(double value) { return truncToInt32(value) & SIN_TABLE_MASK; }

}  // namespace

void projectVertex(MeshVertex& v) {
    if (!inFront(v)) return;
    int32_t depth = v.viewZ + PROJECTION_DISTANCE;
    v.screenX = wrapMul(v.viewX, PROJECTION_SCALE) / depth + GRID_CENTRE_X;
    v.screenY = wrapMul(v.viewY, PROJECTION_SCALE) / depth + GRID_CENTRE_Y;
}

void transformMesh(int32_t objectTilt, int32_t objectTurn, bool pulsing, int32_t musicRow) {
    Rotation tilt = rotation(objectTilt >> 1), turn = rotation(objectTurn >> 1);
    // A pulsing cloud grows from a point to full size and back with every pattern.
    int32_t pulse = PULSE_BASE - CosTable[(musicRow * ROWS_TO_ANGLE) & SIN_TABLE_MASK];
    for (int i = 0; i < vertexCount; i++) {
        MeshVertex& v = vertices[i];
        int32_t z1;
        rotate(turn, v.x, v.z, &v.viewX, &z1);
        rotate(tilt, v.y, z1, &v.viewY, &v.viewZ);
        if (pulsing) {
            v.viewX = wrapMul(v.viewX, pulse) >> PULSE_SHIFT;
            v.viewY = wrapMul(v.viewY, pulse) >> PULSE_SHIFT;
            v.viewZ = wrapMul(v.viewZ, pulse) >> PULSE_SHIFT;
        }
        projectVertex(v);
    }
}

void transformTableMesh(uint16_t partTick) {
    int16_t t = static_cast<int16_t>(partTick);
    int16_t s = wrap16(t + 200);
    Rotation a = rotation(t & SIN_TABLE_MASK);
    Rotation b = rotation(spin(224 * std::cos(s / 400.0) + 100 * std::cos(s / 800.0)));
    Rotation c = rotation(spin(400 * std::sin(t / 1200.0) - 100 * std::sin(t / 1600.0)));
    for (int i = 0; i < vertexCount; i++) {
        MeshVertex& v = vertices[i];
        int32_t x1, y1, z1;
        rotate(a, v.x, v.y, &x1, &y1);          // about z
        rotate(b, x1, v.z, &v.viewX, &z1);      // about y
        rotate(c, y1, z1, &v.viewY, &v.viewZ);  // about x
        projectVertex(v);
    }
}

}  // namespace qf
