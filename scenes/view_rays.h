// view_rays.h: the per-frame view of a part: the drawing phase, the view angles and the three
// aimed corner rays from which every grid cell's ray follows by addition alone.
#pragma once

#include <cstdint>

#include "base/fixed.h"

namespace qf {

constexpr int ANGLE_STEPS = 512;  // view and object angles: 512 to a turn
constexpr int ANGLE_MASK = ANGLE_STEPS - 1;
constexpr int EYE_DISTANCE = 160;  // the eye is 160 screen units in front of the screen
constexpr int HALF_VIEW_WIDTH = 160;
constexpr int HALF_VIEW_HEIGHT = 100;

struct Vec3 {
    int32_t x, y, z;
    bool operator==(const Vec3&) const = default;
};

// Which quarter of the pixels this frame draws: grid cell (x, y) is pixel (2x + x, 2y + y).
struct Phase {
    int x, y;
};

struct ViewAngles {
    int32_t tilt;  // about the x axis, 0..511
    int32_t turn;  // about the y axis, 0..511
};

// The ray of the top-left cell and its changes per grid column and per grid row, 16.16.
struct ViewRays {
    Vec3 topLeft;
    Vec3 colStep;
    Vec3 rowStep;
};

// Phase from the two low bits of framesDrawn: (0,0), (1,0), (0,1), (1,1).
Phase phaseOf(int32_t framesDrawn);
// frameBuffer + phase offset (0, 1, 320 or 321).
uint8_t* phaseTarget(Phase phase);

// Angle in 512ths of a turn to radians with the show's pi.
double angleToRadians(int32_t angle);

// The background's view angles of a part at partTick t.
ViewAngles backgroundViewAngles(int16_t t, int partIndex);
// The object's view angles, the same law for every part.
ViewAngles objectViewAngles(int16_t t);

// The three corner rays in screen units (y up): top-left, one grid width right, one grid
// height down.
void cornerRays(Phase phase, Vec3 corners[3]);
// A corner scaled to 16.16, tilted about x then turned about y; every intermediate truncated
// to 32 bits when computed.
Vec3 aimCorner(Vec3 corner, ViewAngles view);
// Aimed corners and the steps between them (truncating divisions by 160 and 100).
ViewRays aimViewRays(Phase phase, ViewAngles view);

}  // namespace qf
