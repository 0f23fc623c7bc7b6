// Textured spans and the light of textured triangles.
#include <gtest/gtest.h>

#include <climits>

#include "base/colour_cube.h"
#include "raster/raster.h"
#include "tests/raster/raster_fixture.h"

namespace qf {

namespace {

constexpr int32_t F = 65536;  // 1.0 in 16.16
constexpr uint8_t NOT_A_TEXEL = 252;

// Texel (u, v) = u, so a cell drawn at the unchanged light shows the texture column it read.
struct TexturedTest : RasterFixture {
    void SetUp() override {
        RasterFixture::SetUp();
        fillTextures([](int u, int) { return static_cast<uint8_t>(u); });
        fillFrame(NOT_A_TEXEL);
    }
    void spanOfU(int32_t xLeft, int32_t xRight, int32_t y, int32_t uLeft, int32_t uRight) {
        drawTexturedSpan(xLeft, xRight, y, uLeft, uRight, 0, 0, 48 * F, 48 * F);
    }
};

TEST_F(TexturedTest, ClippedSpanStartsWithTheUnclippedValues) {
    // u and light both vary, so a wrong start of either shows.
    auto span = [](int32_t xLeft, int32_t xRight) {
        drawTexturedSpan(xLeft, xRight, 7, 3 * F, 120 * F, 0, 0, 0, 103 * F);
    };
    span(-10, 170);
    std::vector<uint8_t> clipped(GRID_WIDTH);
    for (int x = 0; x < GRID_WIDTH; x++) clipped[x] = cell(x, 7);
    EXPECT_EQ(changedRun(7), std::pair(0, 159));

    fillFrame(NOT_A_TEXEL);
    span(0, 180);  // the same steps, ten cells to the right
    for (int x = 0; x + 10 < GRID_WIDTH; x++) ASSERT_EQ(clipped[x], cell(x + 10, 7)) << x;

    fillFrame(NOT_A_TEXEL);
    span(150, 200);
    EXPECT_EQ(changedRun(7), std::pair(150, 159));
    EXPECT_EQ(changedCount(), 10);
}

TEST_F(TexturedTest, SpanStepsBy8192OverNAndWrapsIn32Bits) {
    struct Case {
        const char* name;
        int32_t xLeft, xRight, uLeft, uRight;
        int offset, u;  // the cell xLeft + offset shows texture column u
    } cases[] = {
        {"exact step", 20, 84, 0, 64 * F, 32, 32},
        // q = 81 for n = 100: the step falls 1.1 % short and the far end is not reached.
        {"q rounding", 0, 100, 0, 100 * F, 50, 49},
        {"q rounding far end", 0, 100, 0, 100 * F, 100, 98},
        // 100 texels over 2 cells: (100·65536·4096) wraps to 2^30, two texels per cell.
        {"wrapped step", 10, 12, 0, 100 * F, 1, 2},
        {"wrapped step far end", 10, 12, 0, 100 * F, 2, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fillFrame(NOT_A_TEXEL);
        spanOfU(c.xLeft, c.xRight, 3, c.uLeft, c.uRight);
        EXPECT_EQ(cell(c.xLeft + c.offset, 3), c.u);
        EXPECT_EQ(changedRun(3), std::pair(c.xLeft, c.xRight));
    }
}

TEST_F(TexturedTest, SingleCellSpanUsesTheAveragesOfItsEnds) {
    fillTextures([](int u, int v) { return static_cast<uint8_t>((u + 3 * v) % CUBE_COLOURS); });
    struct Case {
        const char* name;
        int32_t uLeft, uRight, vLeft, vRight, lightLeft, lightRight;
        uint8_t expected;
    } cases[] = {
        {"u", 10 * F, 21 * F, 0, 0, 48 * F, 48 * F, 15},
        {"v", 0, 0, 3 * F, 8 * F, 48 * F, 48 * F, 15},
        // The ends alone would be black and white; their average light 51.5 is level 6.
        {"light", 40 * F, 40 * F, 0, 0, 0, 103 * F, 40},
        {"light rounding down", 40 * F, 40 * F, 0, 0, 0, 15 * F, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fillFrame(NOT_A_TEXEL);
        drawTexturedSpan(33, 33, 4, c.uLeft, c.uRight, c.vLeft, c.vRight, c.lightLeft,
                         c.lightRight);
        EXPECT_EQ(cell(33, 4), c.expected);
        EXPECT_EQ(changedCount(), 1);
    }
}

TEST_F(TexturedTest, SpansOffTheGridOrReversedDrawNothing) {
    struct Case {
        int32_t xLeft, xRight, y;
    } cases[] = {{10, 5, 3},   {160, 200, 3}, {-50, -1, 3},     {INT_MIN, -1, 3},
                 {0, 159, 99}, {0, 159, -1},  {0, 159, 100000}, {INT_MAX, INT_MIN, 3}};
    for (const auto& c : cases) {
        spanOfU(c.xLeft, c.xRight, c.y, 0, 127 * F);
        EXPECT_EQ(changedCount(), 0) << c.xLeft << ".." << c.xRight << " row " << c.y;
    }
}

TEST_F(TexturedTest, LightSelectsTheLevelOfEightTimesItsValue) {
    // A triangle over columns 0..40 of the texture, the vertices' light varied per case.
    auto draw = [](int32_t la, int32_t lb, int32_t lc) {
        drawTexturedTriangle(0, 0, 0, 0, la, 0, 40, 0, 100, lb, 40, 40, 40, 100, lc);
    };
    draw(48, 48, 48);
    std::vector<uint8_t> unchanged(GRID_CELLS);
    for (int i = 0; i < GRID_CELLS; i++) unchanged[i] = cell(i % GRID_WIDTH, i / GRID_WIDTH);
    ASSERT_GT(changedCount(), 500);

    enum Expect { UNCHANGED, BLACK, WHITE };
    struct Case {
        int32_t a, b, c;
        Expect expect;
    } cases[] = {
        {48, 55, 51, UNCHANGED},
        {55, 55, 55, UNCHANGED},
        {0, 7, 3, BLACK},
        // Past either end of the ramp the nearest row is taken.
        {104, 200, 1000, WHITE},
        {-1, -8, -4000, BLACK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " " << c.b << " " << c.c);
        fillFrame(NOT_A_TEXEL);
        draw(c.a, c.b, c.c);
        for (int i = 0; i < GRID_CELLS; i++) {
            int x = i % GRID_WIDTH, y = i / GRID_WIDTH;
            if (unchanged[i] == NOT_A_TEXEL) {
                ASSERT_FALSE(changed(x, y)) << x << "," << y;
                continue;
            }
            uint8_t expected = c.expect == UNCHANGED ? unchanged[i]
                               : c.expect == BLACK   ? CUBE_BLACK
                                                     : CUBE_WHITE;
            ASSERT_EQ(cell(x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(TexturedTest, TexelAddressWrapsAcrossTheWholeBank) {
    // v picks one of the four Textures; v past 511 and u past 127 read on modulo 64 KB.
    fillTextures([](int u, int v) { return static_cast<uint8_t>((u + v) % CUBE_COLOURS); });
    struct Case {
        int32_t u, v;
        uint8_t expected;
    } cases[] = {{5, 130, 135},
                 {5, 512 + 130, 135},
                 {128, 0, 1},
                 {127, 511, (127 + 511) % CUBE_COLOURS},
                 {-1, 0, (127 + 511) % CUBE_COLOURS}};
    for (const auto& c : cases) {
        drawTexturedSpan(0, 0, 0, c.u * F, c.u * F, c.v * F, c.v * F, 48 * F, 48 * F);
        EXPECT_EQ(cell(0, 0), c.expected) << c.u << "," << c.v;
    }
}

}  // namespace

}  // namespace qf
