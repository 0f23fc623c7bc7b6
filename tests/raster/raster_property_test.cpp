// Thousands of random primitives, many far off the grid or with values no caller passes:
// none may write a byte outside the grid cells of the phase being drawn.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "base/memory_plan.h"
#include "raster/grid.h"
#include "raster/raster.h"
#include "tests/raster/raster_fixture.h"

namespace qf {

namespace {

// A small fixed generator, so every run draws the same primitives.
struct Random {
    uint64_t state;
    uint32_t next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 32);
    }
    int32_t range(int32_t low, int32_t high) {
        return low + static_cast<int32_t>(next() % static_cast<uint32_t>(high - low + 1));
    }
    // Mostly near the grid, some far off it, some at the extremes of 32 bits.
    int32_t coordinate() {
        static const int32_t extremes[] = {INT_MIN, INT_MAX, INT_MIN + 1, -1,    0,
                                           98,      99,      100,         159,   160,
                                           32767,   -32768,  65535,       -65536};
        switch (next() % 8) {
        case 0: return range(-40000, 40000);
        case 1: return static_cast<int32_t>(next());
        case 2: return extremes[next() % std::size(extremes)];
        default: return range(-60, 220);
        }
    }
    int32_t fixed() {
        switch (next() % 4) {
        case 0: return static_cast<int32_t>(next());
        case 1: return coordinate();
        default: return range(-20, 140) * 65536 + range(0, 65535);
        }
    }
    int16_t small() { return static_cast<int16_t>(next() % 3 == 0 ? next() : range(-200, 300)); }
};

struct RasterPropertyTest : RasterFixture {
    Random random{20240531};
    void fillRandom(uint8_t* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; i++)
            bytes[i] = static_cast<uint8_t>(random.next() % 4 == 0 ? 0 : random.next());
    }
    std::vector<uint8_t> row(int y) {
        std::vector<uint8_t> cells(GRID_WIDTH);
        for (int x = 0; x < GRID_WIDTH; x++) cells[x] = cell(x, y);
        return cells;
    }
    std::vector<uint8_t> column0() {
        std::vector<uint8_t> cells(GRID_HEIGHT);
        for (int y = 0; y < GRID_HEIGHT; y++) cells[y] = cell(0, y);
        return cells;
    }
    void drawRandomText() {
        std::string text(random.range(0, 400), ' ');
        for (char& ch : text) ch = static_cast<char>(random.range(1, 255));
        int16_t x = random.small(), y = random.small();
        if (random.next() % 2) {
            drawText(x, y, "%s", text.c_str());
        } else {
            drawText(x, y, "%ld %s %d", static_cast<long>(random.next()), text.c_str(),
                     random.coordinate());
        }
    }
};

TEST_F(RasterPropertyTest, RandomPrimitivesKeepToTheGridOfThePhase) {
    fillRandom(textureBank.data(), textureBank.size());
    fillRandom(imageBank.data(), imageBank.size());
    const int count = 1500;
    for (int phase = 0; phase < 4; phase++) {
        SCOPED_TRACE(::testing::Message() << "phase " << phase);
        fillFrame([this](int, int) { return static_cast<uint8_t>(random.next()); });
        for (bool& drawn : phaseDrawn) drawn = false;
        setPhase(phase);
        auto lastRow = row(GRID_LAST_ROW);

        Random& r = random;
        for (int i = 0; i < count; i++) {
            drawTexturedTriangle(r.coordinate(), r.coordinate(), r.coordinate(), r.coordinate(),
                                 r.coordinate(), r.coordinate(), r.coordinate(), r.coordinate(),
                                 r.coordinate(), r.coordinate(), r.coordinate(), r.coordinate(),
                                 r.coordinate(), r.coordinate(), r.coordinate());
            drawBlendedTriangle(r.coordinate(), r.coordinate(), r.coordinate(), r.coordinate(),
                                r.coordinate(), r.coordinate(), r.coordinate(), r.coordinate(),
                                r.coordinate());
            drawTexturedSpan(r.coordinate(), r.coordinate(), r.coordinate(), r.fixed(), r.fixed(),
                             r.fixed(), r.fixed(), r.fixed(), r.fixed());
            drawBlendedSpan(r.coordinate(), r.coordinate(), r.coordinate(), r.fixed(), r.fixed());
        }
        EXPECT_EQ(row(GRID_LAST_ROW), lastRow) << "triangles and their spans never draw row 99";
        // Not a test of nothing: many of them reached the grid.
        EXPECT_GT(changedCount(), GRID_CELLS / 2);
        expectOnlyDrawnPhasesChanged();

        auto firstRow = row(0);
        auto firstColumn = column0();
        for (int i = 0; i < count; i++) drawGlow(r.small(), r.small(), r.small());
        EXPECT_EQ(row(0), firstRow) << "glows never draw row 0";
        EXPECT_EQ(column0(), firstColumn) << "glows never draw column 0";

        for (int i = 0; i < count / 10; i++)
            drawSprite(r.small(), r.small(), r.next() % 2 ? imageA : imageB);
        for (int i = 0; i < count; i++)
            drawGlyph(r.small(), r.small(), static_cast<uint8_t>(r.next()));
        for (int i = 0; i < count / 10; i++) drawRandomText();
        expectOnlyDrawnPhasesChanged();
    }
}

}  // namespace

}  // namespace qf
