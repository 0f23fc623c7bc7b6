// background_lanes.h: the backgrounds traced eight cells at a time where the processor has the
// 256-bit integer lanes for it (AVX2), and cell by cell everywhere else. Both ways run the same
// integer steps on every cell, so they store the same bytes.
#pragma once

#include <cstdint>

#include "scenes/background.h"

namespace qf {

// True where the eight-cell versions run: an x86-64 processor with AVX2.
bool backgroundLanesAvailable();

// The backgrounds of the parts: eight cells at a time where the processor has the lanes, the
// cell loop (traceBackgroundWith) everywhere else.
void traceWarpedPlaneBackground(const ViewRays& rays, Phase phase, int16_t t, uint8_t* target);
void traceSideWallsBackground(const ViewRays& rays, Phase phase, int16_t t, uint8_t* target);
void traceInvertedBoxBackground(const ViewRays& rays, Phase phase, int16_t t, uint8_t* target);
void traceSquareTunnelBackground(const ViewRays& rays, Phase phase, int16_t t, uint8_t* target);
void traceCrossedPlanesBackground(const ViewRays& rays, Phase phase, int16_t t, uint8_t* target);
void traceCircularTunnelBackground(const ViewRays& rays, Phase phase, int16_t t, uint8_t* target);
void traceCubeMapBackground(const ViewRays& rays, Phase phase, int16_t t, uint8_t* target);
void traceFloorOverSkyBackground(const ViewRays& rays, Phase phase, int16_t t, uint8_t* target);

}  // namespace qf
