// Glows: discs cut from the distance map, brightening one step.
#include <gtest/gtest.h>

#include <cmath>

#include "base/colour_cube.h"
#include "raster/raster.h"
#include "tests/raster/raster_fixture.h"

namespace qf {

namespace {

// The disc of a glow: cells closer than size / 2 to a centre a quarter cell off (x, y), up
// and left for an even size, down and right for an odd one. Cells within a hair of the rim
// are left to the table's rounding.
enum Disc { OUTSIDE, INSIDE, ON_RIM };
Disc inDisc(int cx, int cy, int x, int y, int size) {
    double shift = size % 2 == 0 ? -0.25 : 0.25;
    double dx = cx - (x + shift), dy = cy - (y + shift);
    double distance = std::sqrt(dx * dx + dy * dy), radius = size / 2.0;
    if (std::fabs(distance - radius) < 0.01) return ON_RIM;
    return distance < radius ? INSIDE : OUTSIDE;
}

struct GlowTest : RasterFixture {
    uint8_t once = 0, twice = 0;  // black brightened one and two steps
    void SetUp() override {
        RasterFixture::SetUp();
        once = blend(BLEND_BRIGHTEN_ROW, CUBE_BLACK);
        twice = blend(BLEND_BRIGHTEN_ROW, once);
        fillFrame(CUBE_BLACK);
    }
};

TEST_F(GlowTest, BrightensTheDiscOnTheGridRowsAndColumnsAfterTheFirst) {
    struct Case {
        int16_t x, y, size;
    } cases[] = {
        {80, 50, 10},
        {80, 50, 11},
        {80, 50, 40},
        {81, 49, 41},
        {80, 50, 63},
        {3, 70, 1},
        {3, 70, 2},
        // Off the edges: row 0 and column 0 stay dark, row 99 and column 159 do not.
        {0, 0, 20},
        {1, 1, 9},
        {159, 99, 20},
        {170, 50, 30},
        {-100, 50, 20},
        {80, -40, 63},
        {80, 50, 0},
        {80, 50, -7},
    };
    for (auto c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " size " << c.size);
        fillFrame(CUBE_BLACK);
        drawGlow(c.x, c.y, c.size);
        for (int y = 0; y < GRID_HEIGHT; y++) {
            for (int x = 0; x < GRID_WIDTH; x++) {
                Disc disc = inDisc(x, y, c.x, c.y, c.size);
                if (disc == ON_RIM) continue;
                bool lit = disc == INSIDE && x > 0 && y > 0;
                ASSERT_EQ(cell(x, y), lit ? once : CUBE_BLACK) << x << "," << y;
            }
        }
    }
}

TEST_F(GlowTest, AHalfSizeGlowOnTopBrightensTheInnerDiscTwice) {
    for (int16_t size : {20, 21, 33}) {
        SCOPED_TRACE(size);
        fillFrame(CUBE_BLACK);
        drawGlow(70, 40, size);
        drawGlow(70, 40, static_cast<int16_t>(size >> 1));
        int inner = 0;
        for (int y = 0; y < GRID_HEIGHT; y++) {
            for (int x = 0; x < GRID_WIDTH; x++) {
                Disc outer = inDisc(x, y, 70, 40, size), core = inDisc(x, y, 70, 40, size >> 1);
                if (outer == ON_RIM || core == ON_RIM) continue;
                uint8_t expected = core == INSIDE ? twice : outer == INSIDE ? once : CUBE_BLACK;
                ASSERT_EQ(cell(x, y), expected) << x << "," << y;
                inner += core == INSIDE;
            }
        }
        EXPECT_GT(inner, 0);
    }
}

TEST_F(GlowTest, SamplesPastTheMapCountAsOutsideTheDisc) {
    // From size 64 on, only the 64 × 64 samples inside the map can light; beyond size 90
    // every one of them is nearer than the size.
    struct Case {
        int16_t size;
        int cells;
    } cases[] = {{100, 64 * 64}, {1000, 64 * 64}, {32767, 64 * 64}, {-32768, 0}};
    for (auto c : cases) {
        fillFrame(CUBE_BLACK);
        drawGlow(80, 50, c.size);
        EXPECT_EQ(changedCount(), c.cells) << c.size;
    }
}

}  // namespace

}  // namespace qf
