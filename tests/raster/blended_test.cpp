// Blended triangles and spans: shading what lies beneath through the brightness ramp.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "base/colour_cube.h"
#include "raster/raster.h"
#include "tests/raster/raster_fixture.h"

namespace qf {

namespace {

constexpr int32_t F = 65536;

struct Vertex {
    int32_t x, y, level;
};

struct BlendedTest : RasterFixture {
    void draw(Vertex a, Vertex b, Vertex c) {
        drawBlendedTriangle(a.x, a.y, a.level, b.x, b.y, b.level, c.x, c.y, c.level);
    }
    std::vector<uint8_t> grid() {
        std::vector<uint8_t> cells(GRID_CELLS);
        for (int i = 0; i < GRID_CELLS; i++) cells[i] = cell(i % GRID_WIDTH, i / GRID_WIDTH);
        return cells;
    }
};

TEST_F(BlendedTest, UniformLevelsShadeEveryCoveredCellThroughOneRow) {
    // The frame's pattern takes every colour, so each row is checked over many old values.
    const Vertex a{10, 5, 0}, b{20, 90, 0}, cv{150, 40, 0};
    fillFrame(CUBE_WHITE);
    draw(a, b, cv);
    std::vector<bool> covered(GRID_CELLS);
    for (int i = 0; i < GRID_CELLS; i++) covered[i] = changed(i % GRID_WIDTH, i / GRID_WIDTH);

    struct Case {
        int32_t level;
        int times;
        int row;  // what each covered cell goes through, `times` times
    } cases[] = {{6, 1, 261},
                 {0, 1, 255},
                 {12, 1, 267},
                 {3, 2, 258},
                 {2, 1, 257},
                 // Levels past either end take the nearest row.
                 {13, 1, 267},
                 {-5, 1, 255}};
    for (const auto& level : cases) {
        const auto& c = level;
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " × " << c.times);
        fillFrame(
            [](int x, int y) { return static_cast<uint8_t>((x * 7 + y * 13) % CUBE_COLOURS); });
        for (int t = 0; t < c.times; t++)
            draw({a.x, a.y, c.level}, {b.x, b.y, c.level}, {cv.x, cv.y, c.level});
        for (int i = 0; i < GRID_CELLS; i++) {
            int x = i % GRID_WIDTH, y = i / GRID_WIDTH;
            uint8_t expected = cellBefore(x, y);
            if (covered[i])
                for (int t = 0; t < c.times; t++) expected = blend(c.row, expected);
            ASSERT_EQ(cell(x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(BlendedTest, VertexOrderDoesNotMatter) {
    struct Case {
        Vertex v[3];
    } cases[] = {
        {{{10, 5, 6}, {20, 90, 0}, {150, 40, 3}}},
        {{{10, 5, 6}, {100, 5, 0}, {60, 70, 12}}},  // two vertices in one row
        {{{-30, -20, 6}, {200, 60, 1}, {40, 130, 9}}},
    };
    int order[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& c : cases) {
        std::vector<uint8_t> first;
        for (auto& o : order) {
            SCOPED_TRACE(::testing::Message() << o[0] << o[1] << o[2] << " from " << c.v[0].x);
            fillFrame(CUBE_WHITE);
            draw(c.v[o[0]], c.v[o[1]], c.v[o[2]]);
            if (first.empty()) {
                first = grid();
                EXPECT_GT(changedCount(), 100);
            }
            EXPECT_EQ(grid(), first);
        }
    }
}

TEST_F(BlendedTest, FadeFromUnchangedToBlackMovesInWholeLevels) {
    fillFrame(CUBE_WHITE);
    draw({80, 2, 6}, {10, 90, 0}, {150, 90, 0});
    std::set<uint8_t> seen;
    for (int i = 0; i < GRID_CELLS; i++) seen.insert(cell(i % GRID_WIDTH, i / GRID_WIDTH));
    std::set<uint8_t> ramp;
    for (int k = 0; k <= 6; k++) ramp.insert(blend(255 + k, CUBE_WHITE));
    EXPECT_TRUE(std::includes(ramp.begin(), ramp.end(), seen.begin(), seen.end()));
    EXPECT_EQ(seen.size(), ramp.size());
    // Darker towards the bottom along the middle column.
    for (int y = 3; y < 89; y++) EXPECT_LE(cubeRed(cell(80, y + 1)), cubeRed(cell(80, y))) << y;
}

TEST_F(BlendedTest, SpanShadesItsCellsWithTheClippedStartOfTheWholeSpan) {
    // Mid grey changes under every row but 261, brightening as well as darkening.
    const uint8_t grey = static_cast<uint8_t>(cubeColour(3, 2, 2));
    auto span = [](int32_t xLeft, int32_t xRight) {
        drawBlendedSpan(xLeft, xRight, 9, 0, 12 * F + F / 2);
    };
    fillFrame(grey);
    span(-10, 170);
    EXPECT_EQ(changedRun(9), std::pair(0, 159));
    std::vector<uint8_t> clipped = grid();

    fillFrame(grey);
    span(0, 180);
    for (int x = 0; x + 10 < GRID_WIDTH; x++)
        ASSERT_EQ(clipped[GRID_WIDTH * 9 + x], cell(x + 10, 9)) << x;

    struct Case {
        int32_t xLeft, xRight, levelLeft, levelRight;
        int first, last;
        int row;  // the row every drawn cell went through
    } cases[] = {
        {150, 200, 0, 0, 150, 159, 255},
        {30, 20, 0, 0, GRID_WIDTH, -1, 0},
        {40, 40, 0, 8 * F, 40, 40, 259},  // one cell: the average level 4
        {41, 41, 0, F, 41, 41, 255},      // average 0.5: level 0
    };
    for (const auto& c : cases) {
        fillFrame(grey);
        drawBlendedSpan(c.xLeft, c.xRight, 9, c.levelLeft, c.levelRight);
        EXPECT_EQ(changedRun(9), std::pair(c.first, c.last)) << c.xLeft << ".." << c.xRight;
        EXPECT_EQ(changedCount(), std::max(0, c.last - c.first + 1));
        for (int x = c.first; x <= c.last; x++) EXPECT_EQ(cell(x, 9), blend(c.row, grey));
    }
}

}  // namespace

}  // namespace qf
