// The palette of the colour cube and the BlendTable that mixes its colours.
#include "display/palette.h"

#include <algorithm>
#include <cstring>

#include "base/colour_cube.h"
#include "base/memory_plan.h"
#include "content/tables.h"

namespace qf {

// Fills the tables that turn colour-cube indices into visible colours and into blended indices.
// fillPalette writes three bytes per cube colour through levelValue, while fillBlendTable works on
// component levels and folds each result back into one index with cubeColour. It never reads
// Palette, so the two can run in either order.
uint8_t Palette[PALETTE_BYTES];

namespace {
// Level n of a component shows as SinTable[10·n]·4: 0, 60, 116, 168, 208, 236, 248.
constexpr int LEVEL_ANGLE_STEP = 10;

uint8_t levelValue(int n) { return static_cast<uint8_t>(SinTable[LEVEL_ANGLE_STEP * n] * 4); }
}  // namespace

void fillPalette() {
    for (int v = 0; v < CUBE_COLOURS; v++) {
        Palette[3 * v] = levelValue(cubeRed(v));
        Palette[3 * v + 1] = levelValue(cubeGreen(v));
        Palette[3 * v + 2] = levelValue(cubeBlue(v));
    }
}

void fillBlendTable() {
    const int maxR = CUBE_RED_LEVELS - 1, maxG = CUBE_GREEN_LEVELS - 1, maxB = CUBE_BLUE_LEVELS - 1;
    for (int k = 0; k < BLEND_DIM_ROW; k++) {
        for (int j = 0; j < BLEND_TABLE_COLUMNS; j++) {
            // The average rounds up: levels 2 and 5 give (2 + 5 + 1) >> 1 = 4, and mixing a colour
            // with itself keeps it.
            int r = std::min((cubeRed(k) + cubeRed(j) + 1) >> 1, maxR);
            int g = std::min((cubeGreen(k) + cubeGreen(j) + 1) >> 1, maxG);
            int b = std::min((cubeBlue(k) + cubeBlue(j) + 1) >> 1, maxB);
            blendRows[k][j] = static_cast<uint8_t>(cubeColour(r, g, b));
        }
    }
    for (int u = 0; u < BLEND_UNCHANGED_ROW - BLEND_DIM_ROW; u++) {
        for (int j = 0; j < BLEND_TABLE_COLUMNS; j++) {
            // Scales by u sixths, rounded to nearest: level 5 at u = 3 gives (15 + 3) / 6 = 3, and
            // u = 0 gives level 0.
            int r = (u * cubeRed(j) + 3) / 6;
            int g = (u * cubeGreen(j) + 3) / 6;
            int b = (u * cubeBlue(j) + 3) / 6;
            blendRows[BLEND_DIM_ROW + u][j] = static_cast<uint8_t>(cubeColour(r, g, b));
        }
    }
    for (int s = 0; s < BLEND_TABLE_ROWS - BLEND_UNCHANGED_ROW; s++) {
        for (int j = 0; j < BLEND_TABLE_COLUMNS; j++) {
            // At s = 0 a cube colour stays as it is; above that each component saturates at its
            // own maximum, since a level past it would fold into a different colour's index.
            int r = std::min(cubeRed(j) + s, maxR);
            int g = std::min(cubeGreen(j) + s, maxG);
            int b = std::min(cubeBlue(j) + s, maxB);
            blendRows[BLEND_UNCHANGED_ROW + s][j] = static_cast<uint8_t>(cubeColour(r, g, b));
        }
    }
}

void resetPalette() { std::memset(Palette, 0, sizeof Palette); }

}  // namespace qf
