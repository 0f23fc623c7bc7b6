// Sprites, glyphs and text: full-resolution pictures laid over the grid one phase at a time.
#include <gtest/gtest.h>

#include <string>

#include "base/colour_cube.h"
#include "base/memory_plan.h"
#include "raster/grid.h"
#include "raster/raster.h"
#include "tests/raster/raster_fixture.h"

namespace qf {

namespace {

struct SpriteTest : RasterFixture {
    void fillImage(uint8_t* image, const std::function<uint8_t(int x, int y)>& pixel) {
        for (int y = 0; y < IMAGE_HEIGHT; y++)
            for (int x = 0; x < IMAGE_WIDTH; x++) image[IMAGE_WIDTH * y + x] = pixel(x, y);
    }
    uint8_t screenPixel(int x, int y) const { return frameBuffer[SCREEN_WIDTH * y + x]; }
    uint8_t screenPixelBefore(int x, int y) const {
        return frameBefore[GUARD_BYTES + SCREEN_WIDTH * y + x];
    }
};

// The phase's first pixel on the screen and in a 256-wide picture.
TEST_F(SpriteTest, EachPhaseStartsAtItsPixelOnScreenAndInAPicture) {
    struct Case {
        int phase, screenOffset, imageOffset;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 320, 256}, {3, 321, 257}};
    for (auto c : cases) {
        setPhase(c.phase);
        EXPECT_EQ(renderTarget, frameBuffer + c.screenOffset) << "phase " << c.phase;
        EXPECT_EQ(phaseOffset(), c.imageOffset) << "phase " << c.phase;
    }
}

TEST_F(SpriteTest, FourPhasesShowEverySourcePixelOnItsOwnScreenPixel) {
    // Zeros fall on all four phases; the rest are colours and the out-of-cube 252..255.
    auto source = [](int x, int y) -> uint8_t {
        return (x * 5 + y * 3) % 7 == 0 ? 0 : static_cast<uint8_t>(1 + (x + 2 * y) % 255);
    };
    fillImage(imageA, source);
    const int gridX = 16, gridY = 32;
    for (int phase = 0; phase < 4; phase++) {
        setPhase(phase);
        drawSprite(gridX, gridY, imageA);
    }
    for (int y = 0; y < SCREEN_HEIGHT; y++) {
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            int sx = x - 2 * gridX, sy = y - 2 * gridY;
            bool inside = sx >= 0 && sx < IMAGE_WIDTH && sy >= 0 && sy < IMAGE_HEIGHT;
            uint8_t s = inside ? source(sx, sy) : 0;
            uint8_t expected = s ? blend(s, screenPixelBefore(x, y)) : screenPixelBefore(x, y);
            ASSERT_EQ(screenPixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(SpriteTest, BlocksReachingPastTheGridAreCutToIt) {
    fillImage(imageB, [](int, int) { return CUBE_WHITE; });
    struct Case {
        int16_t x, y;
    } cases[] = {{16, 32},  {100, 80}, {-50, -10}, {-127, -31},
                 {-128, 0}, {160, 0},  {0, 100},   {32000, -32000}};
    for (auto c : cases) {
        for (int phase = 0; phase < 4; phase++) {
            SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " phase " << phase);
            fillFrame(CUBE_BLACK);
            setPhase(phase);
            drawSprite(c.x, c.y, imageB);
            for (int y = 0; y < GRID_HEIGHT; y++) {
                for (int x = 0; x < GRID_WIDTH; x++) {
                    bool inside = x >= c.x && x < c.x + 128 && y >= c.y && y < c.y + 32;
                    ASSERT_EQ(cell(x, y), inside ? blend(CUBE_WHITE, CUBE_BLACK) : CUBE_BLACK)
                        << x << "," << y;
                }
            }
        }
    }
}

// Font pixel (x, y) of glyph g: non-zero, telling the glyph and which of its four phases.
uint8_t fontPixel(int x, int y) {
    int glyph = (y / 16) * 16 + x / 16;
    return static_cast<uint8_t>(1 + (x & 1) + 2 * (y & 1) + 4 * (glyph & 31));
}

TEST_F(SpriteTest, GlyphReadsItsOwnCellOfTheFontInEveryPhase) {
    fillImage(fontImage, fontPixel);
    struct Case {
        uint8_t glyph;
        int16_t x, y;
        int cells;  // how many of its 64 cells lie on the grid
    } cases[] = {{0, 0, 0, 64},    {1, 20, 10, 64},   {15, 152, 92, 64},
                 {16, 40, 40, 64}, {47, 156, 96, 16}, {63, -4, 3, 32},
                 {64, 20, 10, 0},  {200, 20, 10, 0},  {255, 20, 10, 0}};
    for (auto c : cases) {
        for (int phase = 0; phase < 4; phase++) {
            SCOPED_TRACE(::testing::Message() << "glyph " << int(c.glyph) << " phase " << phase);
            fillFrame(CUBE_BLACK);
            setPhase(phase);
            drawGlyph(c.x, c.y, c.glyph);
            EXPECT_EQ(changedCount(), c.cells);
            for (int r = 0; r < 8; r++) {
                for (int col = 0; col < 8; col++) {
                    int x = c.x + col, y = c.y + r;
                    if (c.cells == 0 || x < 0 || y < 0 || x >= GRID_WIDTH || y >= GRID_HEIGHT)
                        continue;
                    int fx = 16 * (c.glyph % 16) + 2 * col + (phase & 1);
                    int fy = 16 * (c.glyph / 16) + 2 * r + (phase >> 1);
                    ASSERT_EQ(cell(x, y), blend(fontPixel(fx, fy), CUBE_BLACK)) << col << "," << r;
                }
            }
        }
    }
}

struct TextTest : SpriteTest {
    void SetUp() override {
        SpriteTest::SetUp();
        // Every glyph solid but the space, glyph 0, which is blank like a real font's.
        fillImage(fontImage, [](int x, int y) { return x < 16 && y < 16 ? 0 : CUBE_WHITE; });
        fillFrame(CUBE_BLACK);
    }
};

TEST_F(TextTest, NegativeXCentresTheFormattedLine) {
    struct Case {
        std::string text;
        int first;
    } cases[] = {
        {"AB", 72}, {"FOURTEEN CHARS", 24}, {"SEVENTEEN LETTERS", 12}, {"TWENTY CHARACTERS!!!", 0}};
    for (const auto& c : cases) {
        fillFrame(CUBE_BLACK);
        drawText(-1, 40, "%s", c.text.c_str());
        EXPECT_EQ(changedRun(40),
                  std::pair(c.first, c.first + 8 * static_cast<int>(c.text.size()) - 1))
            << c.text;
        EXPECT_EQ(changedCount(), 64 * static_cast<int>(c.text.size()) -
                                      64 * (c.text.find(' ') != std::string::npos));
    }
    // Centred by the length after formatting: "123456" has six characters, not three.
    fillFrame(CUBE_BLACK);
    drawText(-80, 40, "%ld", 123456L);
    EXPECT_EQ(changedRun(40), std::pair(56, 103));
}

TEST_F(TextTest, EveryCharacterTakesEightColumnsAndSpaceIsGlyphZero) {
    drawText(10, 20, "A B");
    EXPECT_EQ(changedRun(20), std::pair(10, 33));
    for (int x = 18; x < 26; x++) EXPECT_FALSE(changed(x, 20)) << x;
    EXPECT_EQ(changedCount(), 2 * 64);

    fillFrame(CUBE_BLACK);
    drawText(-1, 20, "%s", "");
    EXPECT_EQ(changedCount(), 0);

    // Characters outside 32..95 have no glyph and draw nothing, but still take their columns.
    fillFrame(CUBE_BLACK);
    drawText(0, 20,
             "A\x01"
             "a"
             "\xF0"
             "B");
    EXPECT_EQ(changedRun(20), std::pair(0, 39));
    EXPECT_EQ(changedCount(), 2 * 64);
}

}  // namespace

}  // namespace qf
