// The edge walk shared by both triangle fillers: which cells a triangle covers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "base/colour_cube.h"
#include "raster/raster.h"
#include "tests/raster/raster_fixture.h"

namespace qf {

namespace {

struct Point {
    int32_t x, y;
};

struct TriangleTest : RasterFixture {
    // A flat triangle: every covered cell becomes white over a black frame.
    void drawWhite(Point a, Point b, Point c) {
        drawTexturedTriangle(a.x, a.y, 0, 0, 48, b.x, b.y, 0, 0, 48, c.x, c.y, 0, 0, 48);
    }
    void SetUp() override {
        RasterFixture::SetUp();
        fillTextures([](int, int) { return CUBE_WHITE; });
        fillFrame(CUBE_BLACK);
    }
};

TEST_F(TriangleTest, CoversRowsTopToBeforeBottomBetweenTheLeftAndRightEdges) {
    // Heights of 8 and 16 divide 65536, so the edges step exactly one column per row here.
    struct Case {
        const char* name;
        Point a, b, c;
        int firstRow, endRow;
        std::function<std::pair<int, int>(int y)> run;
    } cases[] = {
        {"long edge right",
         {0, 0},
         {0, 16},
         {16, 16},
         0,
         16,
         [](int y) {
             return std::pair{0, y};
         }},
        {"long edge left",
         {16, 0},
         {0, 16},
         {16, 16},
         0,
         16,
         [](int y) {
             return std::pair{16 - y, 16};
         }},
        {"flat top",
         {0, 0},
         {0, 16},
         {16, 0},
         0,
         16,
         [](int y) {
             return std::pair{0, 16 - y};
         }},
        {"middle vertex left",
         {8, 0},
         {0, 8},
         {8, 16},
         0,
         16,
         [](int y) {
             return y < 8 ? std::pair{8 - y, 8} : std::pair{y - 8, 8};
         }},
        {"middle vertex right",
         {8, 0},
         {8, 16},
         {16, 8},
         0,
         16,
         [](int y) {
             return y < 8 ? std::pair{8, 8 + y} : std::pair{8, 24 - y};
         }},
        {"clockwise is culled", {0, 0}, {16, 16}, {0, 16}, 0, 0, nullptr},
        {"all in one row", {0, 5}, {10, 5}, {20, 5}, 0, 0, nullptr},
        {"wholly above", {0, -30}, {0, -10}, {20, -10}, 0, 0, nullptr},
        {"wholly below", {0, 99}, {0, 130}, {20, 130}, 0, 0, nullptr},
        {"wholly left", {-40, 0}, {-40, 16}, {-24, 16}, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fillFrame(CUBE_BLACK);
        drawWhite(c.a, c.b, c.c);
        for (int y = 0; y < GRID_HEIGHT; y++) {
            auto expected = y >= c.firstRow && y < c.endRow ? c.run(y) : std::pair{GRID_WIDTH, -1};
            ASSERT_EQ(changedRun(y), expected) << "row " << y;
            for (int x = expected.first; x <= expected.second; x++)
                ASSERT_EQ(cell(x, y), CUBE_WHITE);
        }
    }
}

TEST_F(TriangleTest, CollinearVerticesAreNotCulledAndLeaveAThinTrail) {
    drawWhite({10, 10}, {20, 20}, {30, 30});
    EXPECT_GT(changedCount(), 0);
    for (int y = 0; y < GRID_HEIGHT; y++) {
        auto [first, last] = changedRun(y);
        if (first > last) continue;
        EXPECT_EQ(first, last) << "row " << y;
        EXPECT_LE(std::abs(first - y), 1) << "row " << y;
    }
    // Below the middle vertex both edges step alike, but the long one lags a column behind
    // by the rounding of its steps: it must be taken as the left edge, or the row is empty.
    fillFrame(CUBE_BLACK);
    drawWhite({0, 0}, {3, 6}, {6, 12});
    EXPECT_EQ(changedRun(6), std::pair(2, 3));
}

// Both fillers walk the same edges; each case runs through both.
using Filler = std::function<void(Point, Point, Point)>;
const Filler FILLERS[] = {
    [](Point a, Point b, Point c) {
        drawTexturedTriangle(a.x, a.y, 0, 0, 8, b.x, b.y, 127, 100, 88, c.x, c.y, 40, 300, 50);
    },
    [](Point a, Point b, Point c) { drawBlendedTriangle(a.x, a.y, 0, b.x, b.y, 12, c.x, c.y, 5); },
};

TEST_F(TriangleTest, RowNinetyNineIsNeverDrawn) {
    fillTextures([](int u, int v) { return static_cast<uint8_t>((u + 2 * v) % CUBE_COLOURS); });
    struct Case {
        Point a, b, c;
    } cases[] = {
        {{0, 90}, {0, 120}, {40, 120}},   // bottom below the grid
        {{0, 90}, {10, 200}, {40, 150}},  // middle vertex below the grid too
        {{0, 80}, {0, 99}, {40, 99}},     // bottom exactly on row 99
    };
    for (int f = 0; f < 2; f++) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << "filler " << f << " bottom " << c.b.y);
            fillFrame([](int x, int) { return static_cast<uint8_t>(x % CUBE_COLOURS); });
            FILLERS[f](c.a, c.b, c.c);
            EXPECT_LT(changedRun(98).first, changedRun(98).second);
            EXPECT_EQ(changedRun(99).second, -1);
        }
    }
}

TEST_F(TriangleTest, ClippedAtTheTopDrawsWhatTheUnclippedFillDrawsThere) {
    fillTextures([](int u, int v) { return static_cast<uint8_t>((u + 3 * v) % CUBE_COLOURS); });
    // The frame varies by column only, so a shifted copy blends over the same colours.
    auto byColumn = [](int x, int) { return static_cast<uint8_t>((x * 5) % CUBE_COLOURS); };
    struct Case {
        const char* name;
        Point a, b, c;
    } cases[] = {
        {"top above, middle on the grid", {30, -21}, {5, 17}, {90, 37}},
        {"top and middle above", {30, -37}, {60, 40}, {120, -5}},
        {"middle exactly on row 0", {70, -13}, {10, 0}, {80, 50}},
    };
    const int shift = 40;
    for (int f = 0; f < 2; f++) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << "filler " << f << ": " << c.name);
            fillFrame(byColumn);
            FILLERS[f](c.a, c.b, c.c);
            std::vector<uint8_t> clipped(GRID_CELLS);
            for (int y = 0; y < GRID_HEIGHT; y++)
                for (int x = 0; x < GRID_WIDTH; x++) clipped[GRID_WIDTH * y + x] = cell(x, y);

            fillFrame(byColumn);
            FILLERS[f]({c.a.x, c.a.y + shift}, {c.b.x, c.b.y + shift}, {c.c.x, c.c.y + shift});
            int rows = std::max({c.a.y, c.b.y, c.c.y});
            int drawn = 0;
            for (int y = 0; y < rows; y++) {
                for (int x = 0; x < GRID_WIDTH; x++) {
                    ASSERT_EQ(clipped[GRID_WIDTH * y + x], cell(x, y + shift)) << x << "," << y;
                    drawn += changed(x, y + shift);
                }
            }
            EXPECT_GT(drawn, 0);
        }
    }
}

TEST_F(TriangleTest, TrianglesSharingAnEdgeBothDrawItSoNoGapOpens) {
    const Point top{20, 0}, bottom{50, 60}, left{0, 30}, right{80, 30};
    drawWhite(top, left, bottom);
    std::vector<bool> first(GRID_CELLS);
    for (int i = 0; i < GRID_CELLS; i++) first[i] = changed(i % GRID_WIDTH, i / GRID_WIDTH);
    fillFrame(CUBE_BLACK);
    drawWhite(top, bottom, right);
    for (int y = 0; y < 60; y++) {
        int shared = 0, runs = 0;
        bool inRun = false;
        for (int x = 0; x < GRID_WIDTH; x++) {
            bool a = first[GRID_WIDTH * y + x], b = changed(x, y);
            shared += a && b;
            if ((a || b) && !inRun) runs++;
            inRun = a || b;
        }
        EXPECT_GT(shared, 0) << "row " << y;
        EXPECT_EQ(runs, 1) << "row " << y;
    }
}

}  // namespace

}  // namespace qf
