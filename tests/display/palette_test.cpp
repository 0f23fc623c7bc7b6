// The colour cube's palette and the BlendTable's rows.
#include <gtest/gtest.h>

#include <vector>

#include "base/colour_cube.h"
#include "base/memory_plan.h"
#include "content/tables.h"
#include "display/palette.h"

namespace qf {

namespace {

struct ColourCubeTest : ::testing::Test {
    std::vector<uint8_t> table = std::vector<uint8_t>(BLEND_TABLE_BYTES);
    void SetUp() override {
        fillSinCosTables();
        BlendTable = table.data();
        for (int k = 0; k < BLEND_TABLE_ROWS; k++) blendRows[k] = BlendTable + 256 * k;
        fillBlendTable();
        fillPalette();
    }
    int at(int k, int j) const { return table[256 * k + j]; }
};

TEST_F(ColourCubeTest, MixRowsAverageRoundingUpAndClamp) {
    struct {
        int k, j, v;
    } cases[] = {{0, 251, 129},   {251, 251, 251}, {1, 0, 1},
                 {100, 200, 171}, {0, 252, 144},   {254, 254, 218}};
    for (auto c : cases) EXPECT_EQ(at(c.k, c.j), c.v) << c.k << "," << c.j;
    for (int k = 0; k < 255; k++)
        for (int j = 0; j < 255; j++) ASSERT_EQ(at(k, j), at(j, k));
    for (int v = 0; v < CUBE_COLOURS; v++) EXPECT_EQ(at(v, v), v);
}

TEST_F(ColourCubeTest, BrightnessRamp) {
    for (int j = 0; j < 256; j++) EXPECT_EQ(at(255, j), 0);
    struct {
        int k, j, v;
    } cases[] = {{258, 251, 129}, {260, 251, 208}, {256, 251, 43}, {267, 0, 251}, {262, 251, 251}};
    for (auto c : cases) EXPECT_EQ(at(c.k, c.j), c.v) << c.k << "," << c.j;
    for (int v = 0; v < CUBE_COLOURS; v++) EXPECT_EQ(at(261, v), v);
    for (int v = 252; v < 256; v++) EXPECT_EQ(at(261, v), 216 + (v - 252));
    for (int k = 0; k < BLEND_TABLE_ROWS; k++)
        for (int j = 0; j < 256; j++) ASSERT_LT(at(k, j), CUBE_COLOURS);
}

TEST_F(ColourCubeTest, PaletteLevels) {
    EXPECT_EQ(Palette[3 * 251], 248);
    EXPECT_EQ(Palette[3 * 251 + 1], 236);
    EXPECT_EQ(Palette[3 * 251 + 2], 236);
    for (int c = 0; c < 3; c++) EXPECT_EQ(Palette[3 * 215 + c], 236);
    const int levels[7] = {0, 60, 116, 168, 208, 236, 248};
    for (int r = 0; r < 7; r++) EXPECT_EQ(Palette[3 * cubeColour(r, 0, 0)], levels[r]);
    for (int i = 3 * 252; i < 768; i++) EXPECT_EQ(Palette[i], 0);
}

}  // namespace

}  // namespace qf
