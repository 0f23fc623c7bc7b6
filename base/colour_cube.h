// colour_cube.h: the fixed colour model. A pixel value names its colour directly,
// v = r·36 + g·6 + b (r 0..6, g and b 0..5), so mixing, dimming and brightening are lookups.
#pragma once

#include <cstdint>

namespace qf {

constexpr int CUBE_RED_LEVELS = 7;
constexpr int CUBE_GREEN_LEVELS = 6;
constexpr int CUBE_BLUE_LEVELS = 6;
constexpr int CUBE_RED_STEP = 36;
constexpr int CUBE_GREEN_STEP = 6;
constexpr int CUBE_COLOURS = 252;  // indices 0..251
constexpr uint8_t CUBE_BLACK = 0;
constexpr uint8_t CUBE_WHITE = 251;  // (6, 5, 5)
constexpr uint8_t CUBE_BLUE = 5;     // (0, 0, 5)

// BlendTable rows: 0..254 mix with that colour; 255 + k for k = 0..12 is a brightness ramp,
// 255 black, 261 unchanged, 267 white.
constexpr int BLEND_DIM_ROW = 255;
constexpr int BLEND_UNCHANGED_ROW = 261;
constexpr int BLEND_BRIGHTEN_ROW = 262;  // one step brighter
constexpr int BLEND_LEVELS = 13;         // rows 255..267

constexpr int cubeRed(int v) { return v / CUBE_RED_STEP; }
constexpr int cubeGreen(int v) { return (v % CUBE_RED_STEP) / CUBE_GREEN_STEP; }
constexpr int cubeBlue(int v) { return v % CUBE_GREEN_STEP; }
constexpr int cubeColour(int r, int g, int b) {
    return r * CUBE_RED_STEP + g * CUBE_GREEN_STEP + b;
}

}  // namespace qf
