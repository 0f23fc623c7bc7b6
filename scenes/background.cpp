#include "scenes/background.h"

#include "base/screen.h"
#include "scenes/map_tracers.h"
#include "scenes/plane_tracers.h"

namespace qf {

namespace {

// The loop is a template over the tracer so that each part's tracer is inlined into its own
// copy of the loop. target is restrict: the stores into the frame buffer cannot change the
// table pointers the tracers read, so those stay in registers.
template <class Tracer>
void traceCells(const ViewRays& rays, uint8_t* __restrict target, Tracer tracer) {
    Vec3 rowStart = rays.topLeft;
    const Vec3 colStep = rays.colStep, rowStep = rays.rowStep;
    for (int y = 0; y < GRID_HEIGHT; y++) {
        int32_t rx = rowStart.x, ry = rowStart.y, rz = rowStart.z;
        uint8_t* cell = target + y * GRID_ROW_STRIDE;
        for (int x = 0; x < GRID_WIDTH; x++) {
            cell[x * GRID_COLUMN_STRIDE] = tracer(rx, ry, rz, x, y);
            rx += colStep.x;
            ry += colStep.y;
            rz += colStep.z;
        }
        rowStart.x += rowStep.x;
        rowStart.y += rowStep.y;
        rowStart.z += rowStep.z;
    }
}

}  // namespace

void traceBackground(int partIndex, const ViewRays& rays, Phase phase, int16_t t, uint8_t* target) {
    switch (partIndex) {
    case 0:
        traceCells(rays, target, [phase, t](int32_t rx, int32_t ry, int32_t, int x, int y) {
            return traceWarpedPlane(rx, ry, x, y, phase.x, phase.y, t);
        });
        break;
    case 1:
        traceCells(rays, target, [t](int32_t rx, int32_t ry, int32_t rz, int, int) {
            return traceSideWalls(rx, ry, rz, t);
        });
        break;
    case 2:
        traceCells(rays, target, [t](int32_t rx, int32_t ry, int32_t rz, int, int) {
            return traceInvertedBox(rx, ry, rz, t);
        });
        break;
    case 3:
        traceCells(rays, target, [t](int32_t rx, int32_t ry, int32_t rz, int, int) {
            return traceSquareTunnel(rx, ry, rz, t);
        });
        break;
    case 4:
        traceCells(rays, target, [t](int32_t rx, int32_t ry, int32_t rz, int, int) {
            return traceCrossedPlanes(rx, ry, rz, t);
        });
        break;
    case 5:
        traceCells(rays, target, [t](int32_t rx, int32_t ry, int32_t rz, int, int) {
            return traceCircularTunnel(rx, ry, rz, t);
        });
        break;
    case 6:
        traceCells(rays, target, [](int32_t rx, int32_t ry, int32_t rz, int, int) {
            return traceCubeMap(rx, ry, rz);
        });
        break;
    case 7:
        traceCells(rays, target, [t](int32_t rx, int32_t ry, int32_t rz, int, int) {
            return traceFloor(traceCubeMap(rx, ry, rz), rx, ry, rz, t);
        });
        break;
    default: break;
    }
}

}  // namespace qf
