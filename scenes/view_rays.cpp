// A part's view for one frame: the phase, the view angles and the rays.
#include "scenes/view_rays.h"

#include <cmath>

#include "base/screen.h"
#include "content/tables.h"

namespace qf {

namespace {
constexpr double HALF_TURN_STEPS = ANGLE_STEPS / 2;

// Truncation toward zero comes before the mask, which folds negatives into 0..511: −1.5 becomes
// −1, then 511.
int32_t toAngle(double value) { return truncToInt32(value) & ANGLE_MASK; }

// The swaying law of every part's object and of the swaying backgrounds.
int32_t swayTilt(int16_t t) {
    // At t = 0 this is 800 − 200 = 600, which the mask turns into 88.
    return toAngle(800 * std::cos(t / 1200.0) - 200 * std::cos(t / 1600.0));
}
int32_t swayTurn(int16_t t) {
    return toAngle(448 * std::sin(t / 400.0) + 200 * std::sin(t / 800.0));
}
}  // namespace

double angleToRadians(int32_t angle) { return angle * ANGLE_PI / HALF_TURN_STEPS; }

ViewAngles steadySpinView(int16_t t) {
    // Each division truncates by itself, so t = 3 gives a tilt of 1 + 0 = 1, where 3·t/4 would
    // give 2.
    return {(t / 2 + t / 4) & ANGLE_MASK, (t / 3) & ANGLE_MASK};
}

// The sum wraps in 16 bits.
ViewAngles swayAheadView(int16_t t) { return {swayTilt(t), swayTurn(wrap16(t + 200))}; }

ViewAngles lowSwayView(int16_t t) {
    return {toAngle(50 * std::cos(t / 600.0) + 32 * std::cos(t / 800.0) - 64), swayTurn(t)};
}

ViewAngles objectViewAngles(int16_t t) { return {swayTilt(t), swayTurn(t)}; }

// The phase shifts all three corners alike, moving the rays without changing the steps between
// them; phase.y is subtracted because y points up here.
void cornerRays(Phase phase, Vec3 corners[3]) {
    corners[0] = {phase.x - HALF_VIEW_WIDTH, HALF_VIEW_HEIGHT - phase.y, EYE_DISTANCE};
    corners[1] = {phase.x + HALF_VIEW_WIDTH, HALF_VIEW_HEIGHT - phase.y, EYE_DISTANCE};
    corners[2] = {phase.x - HALF_VIEW_WIDTH, -HALF_VIEW_HEIGHT - phase.y, EYE_DISTANCE};
}

Vec3 aimCorner(Vec3 corner, ViewAngles view) {
    double x = toFixed(corner.x), y = toFixed(corner.y), z = toFixed(corner.z);
    double tilt = angleToRadians(view.tilt), turn = angleToRadians(view.turn);
    // y1 and z1 both come from the untilted y and z. The turn below then takes the truncated z1,
    // so merging the two rotations would change the low bits.
    int32_t y1 = truncToInt32(y * std::cos(tilt) + z * std::sin(tilt));
    int32_t z1 = truncToInt32(z * std::cos(tilt) - y * std::sin(tilt));
    int32_t x2 = truncToInt32(x * std::cos(turn) + z1 * std::sin(turn));
    int32_t z2 = truncToInt32(z1 * std::cos(turn) - x * std::sin(turn));
    return {x2, y1, z2};
}

ViewRays aimViewRays(Phase phase, ViewAngles view) {
    Vec3 corners[3];
    cornerRays(phase, corners);
    Vec3 c0 = aimCorner(corners[0], view);
    Vec3 c1 = aimCorner(corners[1], view);
    Vec3 c2 = aimCorner(corners[2], view);
    auto step = [](Vec3 from, Vec3 to, int32_t cells) {
        // Truncation can leave the last cell slightly short of the far corner, by less than one
        // 16.16 unit per step.
        return Vec3{(to.x - from.x) / cells, (to.y - from.y) / cells, (to.z - from.z) / cells};
    };
    // With both angles 0, c0 to c1 spans 320 units over 160 columns, so colStep.x is 2.0, or
    // 131072 in 16.16.
    return {c0, step(c0, c1, GRID_WIDTH), step(c0, c2, GRID_HEIGHT)};
}

}  // namespace qf
