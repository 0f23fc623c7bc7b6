// tables.h: the lookup tables that keep trigonometry and division out of the frame code.
#pragma once

#include <cstdint>

namespace qf {

constexpr double ANGLE_PI = 3.14159;  // the show's value of pi, never a more precise one

constexpr int SIN_TABLE_SIZE = 256;  // 256 steps to a turn
constexpr int SIN_TABLE_MASK = SIN_TABLE_SIZE - 1;
constexpr int RECIPROCAL_TABLE_SIZE = 512;
constexpr int PERSPECTIVE_TABLE_SIZE = 320;

extern int8_t SinTable[SIN_TABLE_SIZE];  // trunc(sin(i·π/128)·63), amplitude 63, index = angle
extern int8_t CosTable[SIN_TABLE_SIZE];  // trunc(cos(i·π/128)·63)
extern int32_t ReciprocalTable[RECIPROCAL_TABLE_SIZE];    // 65536 / i; entry 0 = 65536
extern int32_t PerspectiveTable[PERSPECTIVE_TABLE_SIZE];  // 16.16 of 160 / sqrt((x−160)² + 160²)
// TunnelAngleMap and TunnelDistanceMap live in the map block (memory_plan.h):
// entry row·128 + column, angle 256 to a turn from the centre (63.5, 63.5), distance doubled.

void fillPerspectiveTable();
void fillSinCosTables();
void fillReciprocalTable();
void fillTunnelMaps();

// Back to program start: all tables zero.
void resetTables();

}  // namespace qf
