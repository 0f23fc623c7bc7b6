// background.h: the per-cell stage of a frame. Every one of the 16,000 cells of the phase
// gets the colour of the part's tracer for its view ray; the rays advance by addition only.
#pragma once

#include <cstdint>
#include <type_traits>

#include "base/phase.h"
#include "base/screen.h"
#include "scenes/view_rays.h"

namespace qf {

// Traces a part's background into the grid at target (renderTarget).
using BackgroundTracer = void (*)(const ViewRays& rays, Phase phase, int16_t partTick,
                                  uint8_t* target);

// One cell's colour from the tracer, given what it asks for: the ray and partTick, the ray
// alone (the sky), or the ray's x and y with the cell and the phase (the warped plane).
template <auto tracer>
inline uint8_t traceCell(int32_t rx, int32_t ry, int32_t rz, int x, int y, Phase phase, int16_t t) {
    using Tracer = decltype(tracer);
    if constexpr (std::is_invocable_v<Tracer, int32_t, int32_t, int32_t, int16_t>)
        return tracer(rx, ry, rz, t);
    else if constexpr (std::is_invocable_v<Tracer, int32_t, int32_t, int32_t>)
        return tracer(rx, ry, rz);
    else
        return tracer(rx, ry, x, y, phase.x, phase.y, t);
}

// The cell loop with the tracer inlined into its own copy; &traceBackgroundWith<tracer> is a
// BackgroundTracer. target is restrict: the stores into the frame buffer cannot change the
// table pointers the tracers read, so those stay in registers.
template <auto tracer>
void traceBackgroundWith(const ViewRays& rays, Phase phase, int16_t t, uint8_t* __restrict target) {
    Vec3 rowStart = rays.topLeft;
    const Vec3 colStep = rays.colStep, rowStep = rays.rowStep;
    for (int y = 0; y < GRID_HEIGHT; y++) {
        int32_t rx = rowStart.x, ry = rowStart.y, rz = rowStart.z;
        uint8_t* cell = target + y * GRID_ROW_STRIDE;
        for (int x = 0; x < GRID_WIDTH; x++) {
            cell[x * GRID_COLUMN_STRIDE] = traceCell<tracer>(rx, ry, rz, x, y, phase, t);
            rx += colStep.x;
            ry += colStep.y;
            rz += colStep.z;
        }
        rowStart.x += rowStep.x;
        rowStart.y += rowStep.y;
        rowStart.z += rowStep.z;
    }
}

}  // namespace qf
