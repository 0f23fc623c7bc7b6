// The cube-map march: progress count, draws, hits and misses, and the parallel march agreeing
// bit for bit with the sequential one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "content/cube_map.h"
#include "content/textures.h"
#include "tests/content/content_fixture.h"

namespace qf {

namespace {

struct CubeMapTest : ContentTest {
    // The fields start-up marches through: heights, the grey ground, the bowl.
    void makeStartUpFields() {
        generateTexture(TEXTURE_HEIGHTS);
        generateTexture(TEXTURE_GREY);
        generateTexture(TEXTURE_BOWL);
    }
    std::vector<uint8_t> faces() const { return copyOf(ImageBank, 6 * TEXTURE_BYTES); }
    static int dY(int face, int column) {
        return face < 4 ? 2 * column - 127 : face == 4 ? -128 : 128;
    }
};

std::string expectedProgress() {
    std::string s = "\n0/100\r";
    for (int p = 1; p < 100; p++) s += std::to_string(p) + "/100\r";
    return s;
}

TEST_F(CubeMapTest, ParallelMarchIsBitIdenticalToTheSequentialOne) {
    makeStartUpFields();
    uint32_t stateBefore = randomState();
    buildCubeMapSequential();
    auto reference = faces();
    uint32_t stateAfter = randomState();
    uint64_t draws = randomDrawCount();
    EXPECT_EQ(offlineConsoleLog(), expectedProgress());

    for (int threads : {2, 3, 16, 0}) {
        resetRandom();
        makeStartUpFields();
        ASSERT_EQ(randomState(), stateBefore);
        std::memset(ImageBank, 0, 6 * TEXTURE_BYTES);
        resetOfflinePlatform();
        EXPECT_EQ(buildCubeMap(threads), 0);
        EXPECT_EQ(faces(), reference) << threads << " threads";
        EXPECT_EQ(randomState(), stateAfter) << threads << " threads";
        EXPECT_EQ(randomDrawCount(), draws) << threads << " threads";
        EXPECT_EQ(offlineConsoleLog(), expectedProgress()) << threads << " threads";
    }
}

TEST_F(CubeMapTest, FlatLowGroundIsGreenDownwardAndSkyEverywhereUp) {
    // Ground at height 0: every hit lies 128 below sea level, so (r − 8, g + 8, b − 16)
    // clamps to pure green whatever the draws; no field point is high enough to haze the sky.
    std::memset(textureA, 0, TEXTURE_BYTES);
    for (std::size_t i = 0; i < TEXTURE_BYTES; i++) textureB[i] = (i * 13) % CUBE_COLOURS;
    const uint8_t GREEN = cubeColour(0, 5, 0);
    buildCubeMap();

    long hits = 0, upward = 0;
    for (int f = 0; f < 6; f++) {
        for (int j = 0; j < 128; j++) {
            for (int k = 0; k < 128; k++) {
                uint8_t p = CubeMap[f][j * 128 + k];
                if (f == 4) {
                    ASSERT_EQ(p, GREEN) << j << "," << k;  // straight down: all hits
                }
                if (p == GREEN) {
                    ASSERT_LE(dY(f, k), 0);
                    hits++;
                } else if (dY(f, k) > 0) {
                    upward++;
                } else {
                    ASSERT_EQ(p, CUBE_WHITE) << "a ray leaving the field downward, face " << f;
                }
            }
        }
    }
    EXPECT_EQ(upward, 16384 + 4 * 8192);  // all of face 5, the upper half of faces 0..3
    EXPECT_EQ(randomDrawCount(), uint64_t(3 * hits + upward));
    // The centre rays of face 5 are one unit off the zenith: length 128, uprightness 64,
    // shade 6 − 8 = −2 without a draw mattering.
    for (int i : {63 * 128 + 63, 63 * 128 + 64, 64 * 128 + 63, 64 * 128 + 64})
        EXPECT_EQ(CubeMap[5][i], blendRows[BLEND_UNCHANGED_ROW - 2][CUBE_BLUE]) << i;
}

TEST_F(CubeMapTest, HighGroundBacksOutOfTheFieldAndDrawsNothing) {
    // The eye is inside ground at height 200: every ray hits at once, backs out until it leaves
    // the field, and takes the ground colour unshaded (flat, above sea level: no draws).
    std::memset(textureA, 200, TEXTURE_BYTES);
    std::memset(textureB, 77, TEXTURE_BYTES);
    buildCubeMap();
    for (int f = 0; f < 6; f++)
        for (int i = 0; i < 16384; i++) ASSERT_EQ(CubeMap[f][i], 77) << f << ":" << i;
    EXPECT_EQ(randomDrawCount(), 0u);
}

TEST_F(CubeMapTest, EveryRayOfTheUpwardFaceMissesTheBowl) {
    makeStartUpFields();
    std::memset(textureB, cubeColour(6, 0, 0), TEXTURE_BYTES);  // red ground: no blue in it
    // Every colour a hit can take: red turned toward green by a depth below sea level (blue
    // stays 0), then slope-shaded; every colour the sky can take: the reachable blues, hazed.
    std::vector<bool> ground(256, false), sky(256, false);
    for (int depth = 0; depth <= 8; depth++)
        for (int roundR = 0; roundR < 2; roundR++)
            for (int roundG = 0; roundG < 2; roundG++)
                for (int slope = -4; slope <= 4; slope++) {
                    int r = std::max(0, 6 - depth - roundR), g = std::min(5, depth + roundG);
                    ground[blendRows[BLEND_UNCHANGED_ROW + slope][cubeColour(r, g, 0)]] = true;
                }
    for (int shade = -3; shade <= 6; shade++) {  // uprightness 64 at most: shade −3 at least
        uint8_t c = blendRows[BLEND_UNCHANGED_ROW + shade][CUBE_BLUE];
        sky[c] = true;
        for (int haze = 0; haze < 4; haze++)
            sky[blendRows[BLEND_UNCHANGED_ROW - 1 + haze][c]] = true;
    }
    for (int c = 0; c < 256; c++) ASSERT_FALSE(ground[c] && sky[c]) << c;

    buildCubeMap();
    for (int i = 0; i < 16384; i++) ASSERT_TRUE(sky[CubeMap[5][i]]) << i;
    // Faces 0..3 see both: the bowl's walls below the horizon, sky above.
    EXPECT_TRUE(ground[CubeMap[0][64 * 128 + 0]]);
    EXPECT_TRUE(sky[CubeMap[0][64 * 128 + 127]]);
}

}  // namespace

}  // namespace qf
