// The lookup tables against their definitions, at the values that matter.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/memory_plan.h"
#include "content/tables.h"

namespace qf {

namespace {

// Fills the lookup tables afresh for each test and compares chosen entries with hand-worked
// values, mostly at the ends, the middle and the points where rounding decides. The tunnel maps
// are reached through pointers, which must be aimed at the fixture's own two 128×128 planes before
// they are filled.
struct TablesTest : ::testing::Test {
    std::vector<uint8_t> maps = std::vector<uint8_t>(2 * 16384);
    void SetUp() override {
        fillSinCosTables();
        fillReciprocalTable();
        fillPerspectiveTable();
        TunnelAngleMap = maps.data();
        TunnelDistanceMap = maps.data() + 16384;
        fillTunnelMaps();
    }
};

TEST_F(TablesTest, SineTruncatesTowardZeroWithTheShowsPi) {
    const int first[17] = {0, 1, 3, 4, 6, 7, 9, 10, 12, 13, 15, 16, 18, 19, 21, 22, 24};
    for (int i = 0; i <= 16; i++) EXPECT_EQ(SinTable[i], first[i]) << i;
    struct {
        int i, v;
    } cases[] = {{64, 62}, {128, 0}, {129, -1}, {192, -62}, {255, -1}};
    for (auto c : cases) EXPECT_EQ(SinTable[c.i], c.v) << c.i;
    // 63·sin stays at 62 or more for seven steps either side of the peak: 15 entries, the peak
    // included, as it falls just short of 63.
    EXPECT_EQ(std::count(SinTable, SinTable + 256, 62), 15);
}

TEST_F(TablesTest, Cosine) {
    struct {
        int i, v;
    } cases[] = {{0, 63}, {1, 62}, {32, 44}, {64, 0}, {96, -44}, {128, -62}, {192, 0}, {255, 62}};
    for (auto c : cases) EXPECT_EQ(CosTable[c.i], c.v) << c.i;
}

TEST_F(TablesTest, Reciprocal) {
    struct {
        int i, v;
    } cases[] = {{0, 65536}, {1, 65536}, {2, 32768}, {3, 21845},
                 {255, 257}, {256, 256}, {257, 255}, {511, 128}};
    // Quotients 65536 / i are cut, not rounded; entry 0 has no quotient and repeats entry 1.
    for (auto c : cases) EXPECT_EQ(ReciprocalTable[c.i], c.v) << c.i;
}

TEST_F(TablesTest, PerspectiveIsSymmetricAndRounded) {
    struct {
        int i, v;
    } cases[] = {{0, 46341}, {1, 46486}, {159, 65535}, {160, 65536}, {161, 65535}, {319, 46486}};
    // The values fit 65536·160 / √(160² + d²), d = i − 160: d = 160 gives 46340.95, rounded to
    // 46341.
    for (auto c : cases) EXPECT_EQ(PerspectiveTable[c.i], c.v) << c.i;
    for (int k = 1; k < 160; k++) EXPECT_EQ(PerspectiveTable[160 - k], PerspectiveTable[160 + k]);
}

TEST_F(TablesTest, TunnelMaps) {
    struct {
        int row, column, angle, distance;
    } cases[] = {
        {0, 0, 160, 179},  {0, 127, 224, -1}, {127, 127, 32, -1}, {127, 0, 96, -1},
        {63, 63, 160, 1},  {64, 64, 32, 1},   {63, 127, 0, -1},   {64, 127, 0, 127},
        {63, 0, 129, 127}, {64, 0, 127, -1},
    };
    for (auto c : cases) {
        int i = c.row * 128 + c.column;
        EXPECT_EQ(TunnelAngleMap[i], c.angle) << c.row << "," << c.column;
        // A distance of −1 marks a row that checks the angle only. Distances are doubled from the
        // centre (63.5, 63.5) and cut: the corner's 2·89.8 gives 179.
        if (c.distance >= 0) {
            EXPECT_EQ(TunnelDistanceMap[i], c.distance) << c.row << "," << c.column;
        }
    }
}

}  // namespace

}  // namespace qf
