// The procedural textures: their random draws, range, tiling and finishing rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "content/textures.h"
#include "tests/content/content_fixture.h"

namespace qf {

namespace {

using TexturesTest = ContentTest;

TEST_F(TexturesTest, TheStartUpSequenceDrawsExactlyItsCount) {
    // 16384 for the heights, 49152 more for each dithered type, 20 for the spots.
    struct {
        int16_t type;
        uint64_t draws;
    } sequence[] = {
        {0, 65556}, {1, 65556}, {2, 16384}, {3, 65536}, {2, 16384},
        {3, 65536}, {2, 16384}, {5, 65536}, {4, 16384},
    };
    uint64_t total = 0;
    for (auto step : sequence) {
        uint64_t before = randomDrawCount();
        EXPECT_EQ(generateTexture(step.type), 0);
        EXPECT_EQ(randomDrawCount() - before, step.draws) << "type " << step.type;
        total += step.draws;
    }
    EXPECT_EQ(total, 393256u);
    EXPECT_EQ(randomDrawCount(), 393256u);
}

TEST_F(TexturesTest, HeightsSpanOneTo255AndTile) {
    for (int call = 0; call < 3; call++) {
        generateTexture(TEXTURE_HEIGHTS);
        auto [lo, hi] = std::minmax_element(textureA, textureA + TEXTURE_BYTES);
        EXPECT_EQ(*lo, 1);
        EXPECT_EQ(*hi, 255);

        // The seam between the last and the first column (and row) is as smooth as any seam
        // between seed cells inside; a generator that stopped at the edge leaves a cliff there.
        auto roughness = [](auto at) {
            long sum = 0;
            for (int i = 0; i < TEXTURE_SIZE; i++) sum += std::abs(at(i, 0) - at(i, 1));
            return double(sum) / TEXTURE_SIZE;
        };
        auto column = [](int a, int b) {
            return [a, b](int i, int side) { return textureA[i * 128 + (side ? b : a)]; };
        };
        auto row = [](int a, int b) {
            return [a, b](int i, int side) { return textureA[(side ? b : a) * 128 + i]; };
        };
        double inside = (roughness(column(63, 64)) + roughness(row(63, 64))) / 2;
        EXPECT_LT(roughness(column(127, 0)), 2.5 * inside + 4) << "call " << call;
        EXPECT_LT(roughness(row(127, 0)), 2.5 * inside + 4) << "call " << call;
    }
}

TEST_F(TexturesTest, NormaliseStretchesToTheFullRange) {
    std::vector<uint8_t> t(TEXTURE_BYTES, 10);
    t[0] = 3;
    t[1] = 17;
    normaliseHeights(t.data());
    EXPECT_EQ(t[0], 1);
    EXPECT_EQ(t[1], 255);
    EXPECT_EQ(t[2], 128);  // (10 − 3)·254 / 14 + 1

    std::fill(t.begin(), t.end(), 77);  // a flat field cannot be stretched
    normaliseHeights(t.data());
    EXPECT_TRUE(std::all_of(t.begin(), t.end(), [](uint8_t v) { return v == 1; }));
}

TEST_F(TexturesTest, BowlAddsTwiceTheDistanceFromTheCentre) {
    // Types 2 and 4 make the same heights from the same draws; type 4 then shapes them.
    generateTexture(TEXTURE_HEIGHTS);
    auto heights = copyOf(textureA, TEXTURE_BYTES);
    resetRandom();
    generateTexture(TEXTURE_BOWL);
    struct {
        int x, y, added;
    } cases[] = {
        {64, 64, 0},   {0, 0, 128},   {0, 77, 128}, {77, 0, 128},  {127, 127, 126},
        {127, 5, 126}, {5, 127, 126}, {63, 63, 2},  {100, 64, 72},
    };
    for (auto c : cases) {
        int i = c.y * 128 + c.x;
        int expected = std::clamp(heights[i] / 2 + c.added, 1, 255);
        EXPECT_EQ(textureA[i], expected) << c.x << "," << c.y;
    }
}

TEST_F(TexturesTest, FourToneIsBlackWhereEitherHeightIsTheMiddle) {
    generateTexture(TEXTURE_HEIGHTS);
    auto first = copyOf(textureA, TEXTURE_BYTES);
    generateTexture(TEXTURE_HEIGHTS);  // the heights type 3 will make from the same draws
    auto own = copyOf(textureA, TEXTURE_BYTES);
    resetRandom();
    generateTexture(TEXTURE_HEIGHTS);
    generateTexture(TEXTURE_FOUR_TONE);
    int middles = 0;
    for (std::size_t i = 0; i < TEXTURE_BYTES; i++) {
        if (first[i] != 127 && own[i] != 127) continue;
        middles++;
        EXPECT_EQ(textureB[i], 0) << i;
    }
    EXPECT_GT(middles, 50);
    // Both heights at the top make m = 256, beyond the dither's range: clamped to white.
    resetRandom();
    EXPECT_EQ(ditherColour(256, 512, 0), cubeColour(6, 5, 0));
}

TEST_F(TexturesTest, DitherRoundsUpInProportionToTheRemainder) {
    struct {
        int16_t r, g, b;
        uint8_t colour;
    } exact[] = {
        {0, 0, 0, 0},         {19, 22, 22, 43},     {114, 110, 0, 246},
        {128, 128, 128, 251}, {300, 300, 300, 251}, {38, 0, 44, 74},
    };
    for (auto c : exact) {
        uint64_t before = randomDrawCount();
        EXPECT_EQ(ditherColour(c.r, c.g, c.b), c.colour) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(randomDrawCount() - before, 3u);
    }
    // Red 9 is 0 with 9/19 of its draws rounding up; blue 11 rounds up half the time.
    int redUp = 0, blueUp = 0;
    const int n = 19000;
    for (int i = 0; i < n; i++) {
        uint8_t v = ditherColour(9, 0, 11);
        redUp += cubeRed(v);
        blueUp += cubeBlue(v);
    }
    EXPECT_NEAR(redUp, n * 9 / 19, 300);
    EXPECT_NEAR(blueUp, n / 2, 300);
}

TEST_F(TexturesTest, ColouredTypesAreCubeColours) {
    for (int16_t type : {TEXTURE_WARM, TEXTURE_VIVID}) {
        generateTexture(type);
        const uint8_t* t = type == TEXTURE_WARM ? textureA : textureB;
        EXPECT_TRUE(std::all_of(t, t + TEXTURE_BYTES, [](uint8_t v) { return v < CUBE_COLOURS; }));
    }
}

}  // namespace

}  // namespace qf
