// The lookup tables that keep trigonometry and division out of the frame code.
#include "content/tables.h"

#include <cmath>
#include <cstring>

#include "base/fixed.h"
#include "base/memory_plan.h"

namespace qf {

// Computes the sine, reciprocal, perspective and tunnel tables that other code then only looks up.
// The fill functions don't depend on one another and may run in any order, but the arrays defined
// here read as zero until filled. resetTables clears those arrays and leaves the two tunnel maps
// alone.
int8_t SinTable[SIN_TABLE_SIZE];
int8_t CosTable[SIN_TABLE_SIZE];
int32_t ReciprocalTable[RECIPROCAL_TABLE_SIZE];
int32_t PerspectiveTable[PERSPECTIVE_TABLE_SIZE];

namespace {
constexpr double TABLE_AMPLITUDE = 63.0;
constexpr double VIEW_DISTANCE = 160.0;  // eye to screen, in screen columns
constexpr double MAP_CENTRE = 63.5;
}  // namespace

void fillPerspectiveTable() {
    for (int x = 0; x < PERSPECTIVE_TABLE_SIZE; x++) {
        double dx = x - VIEW_DISTANCE;
        // Column 160 gives 65536, column 0 gives 46341; the 0.5 rounds to the nearest.
        PerspectiveTable[x] =
            truncToInt32(65536.0 / std::sqrt(dx * dx + 25600.0) * VIEW_DISTANCE + 0.5);
    }
}

void fillSinCosTables() {
    for (int i = 0; i < SIN_TABLE_SIZE; i++) {
        // The short pi shows after truncation: the sine at index 64 falls just below 63 and is
        // stored as 62, while CosTable[0] is 63.
        double a = i * ANGLE_PI / 128.0;
        SinTable[i] = static_cast<int8_t>(truncToInt32(std::sin(a) * TABLE_AMPLITUDE));
        CosTable[i] = static_cast<int8_t>(truncToInt32(std::cos(a) * TABLE_AMPLITUDE));
    }
}

void fillReciprocalTable() {
    // Index 0 shares the value of index 1, which avoids a division by zero.
    ReciprocalTable[0] = FRACUNIT;
    for (int i = 1; i < RECIPROCAL_TABLE_SIZE; i++) ReciprocalTable[i] = FRACUNIT / i;
}

void fillTunnelMaps() {
    for (int row = 0; row < TEXTURE_SIZE; row++) {
        for (int column = 0; column < TEXTURE_SIZE; column++) {
            double y = row - MAP_CENTRE;
            double x = column - MAP_CENTRE;
            int i = row * TEXTURE_SIZE + column;
            // Negative angles wrap in the byte: the top left corner is −96, stored as 160.
            TunnelAngleMap[i] =
                static_cast<uint8_t>(truncToInt32(std::atan2(y, x) * 128.0 / ANGLE_PI));
            TunnelDistanceMap[i] =
                static_cast<uint8_t>(truncToInt32(std::sqrt(y * y + x * x) * 2.0));
        }
    }
}

void resetTables() {
    std::memset(SinTable, 0, sizeof SinTable);
    std::memset(CosTable, 0, sizeof CosTable);
    std::memset(ReciprocalTable, 0, sizeof ReciprocalTable);
    std::memset(PerspectiveTable, 0, sizeof PerspectiveTable);
}

}  // namespace qf
