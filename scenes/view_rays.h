// view_rays.h: the per-frame view of a part: the drawing phase, the view angles and the three
// aimed corner rays from which every grid cell's ray follows by addition alone.
#pragma once

#include <cstdint>

#include "base/fixed.h"
#include "base/phase.h"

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

// Angle in 512ths of a turn to radians with the show's pi.
double angleToRadians(int32_t angle);

// A background's view angles at partTick t: one of the laws below, chosen by the part.
using ViewLaw = ViewAngles (*)(int16_t t);
// A steady tilt and turn: (t/2 + t/4, t/3) in 16-bit divisions truncating toward zero.
ViewAngles steadySpinView(int16_t t);
// The object's sway, with the turn 200 ticks ahead.
ViewAngles swayAheadView(int16_t t);
// A tilt that keeps near the horizon, with the object's turn.
ViewAngles lowSwayView(int16_t t);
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
