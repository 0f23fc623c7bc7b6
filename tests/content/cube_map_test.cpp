// The cube-map march: progress count, draws, hits and misses, and the parallel march agreeing
// bit for bit with the sequential one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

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

// The march as plainly as it can be written: every coarse step samples the field, every
// rising ray climbs until it leaves it. The faces it gives, colours and draws included.
std::vector<uint8_t> plainCubeMap() {
    auto draw = [](int scale, int remainder) {
        return nextRandom() * scale / RANDOM_RANGE < remainder ? 1 : 0;
    };
    std::vector<uint8_t> out(CUBE_MAP_PIXELS);
    for (int f = 0; f < 6; f++)
        for (int j = 0; j < 128; j++)
            for (int k = 0; k < 128; k++) {
                int32_t u = static_cast<int32_t>((k - 63.5) * 2.0);
                int32_t v = static_cast<int32_t>((j - 63.5) * 2.0);
                const int32_t dirs[6][3] = {{v, u, -128}, {v, u, 128},  {-128, u, v},
                                            {128, u, v},  {v, -128, u}, {v, 128, u}};
                const int32_t dx = dirs[f][0], dy = dirs[f][1], dz = dirs[f][2];
                int32_t px = 64 << 16, py = 128 << 16, pz = 64 << 16, h = 0;
                int c00 = 0, c01 = 0, c10 = 0, c11 = 0;
                auto sample = [&] {
                    int32_t ix = px >> 16, iz = pz >> 16;
                    if (ix < 0 || iz < 0 || ix >= 127 || iz >= 127) return false;
                    c00 = textureA[iz * 128 + ix], c01 = textureA[iz * 128 + ix + 1];
                    c10 = textureA[(iz + 1) * 128 + ix], c11 = textureA[(iz + 1) * 128 + ix + 1];
                    int32_t fx = px & 0xFFFF, fz = pz & 0xFFFF;
                    h = ((c00 * (65536 - fx) + c01 * fx) >> 16) * (65536 - fz) +
                        ((c10 * (65536 - fx) + c11 * fx) >> 16) * fz;
                    return true;
                };
                while (py > h && h >= 0) {
                    if (!sample()) h = -1;
                    px += dx * 512, py += dy * 1024, pz += dz * 512;
                }
                uint8_t pixel;
                if (h >= 0) {
                    while (py <= h) {
                        px -= dx * 32, py -= dy * 64, pz -= dz * 32;
                        if (!sample()) break;
                    }
                    int slope = std::clamp((c10 + c11 - c00 - c01) >> 2, -4, 4);
                    int colour = textureB[((pz >> 13) & 127) * 128 + ((px >> 13) & 127)];
                    if (int height = h >> 16; height < 128) {
                        int d = 128 - height;
                        int r = cubeRed(colour), g = cubeGreen(colour), b = cubeBlue(colour);
                        r = std::max(0, r - (d >> 4) - draw(16, d & 15));
                        g = std::min(5, g + (d >> 4) + draw(16, d & 15));
                        b = std::max(0, b - (d >> 3) - draw(8, d & 7));
                        colour = cubeColour(r, g, b);
                    }
                    pixel = blendRows[261 + slope][colour];
                } else if (dy <= 0) {
                    pixel = CUBE_WHITE;
                } else {
                    int32_t sx = dx * 128 / dy, sz = dz * 128 / dy;
                    auto len = static_cast<int32_t>(std::sqrt(double(dx * dx + dy * dy + dz * dz)));
                    int32_t s = (dy * ReciprocalTable[len]) >> 10;
                    int shade = std::clamp(6 - (s >> 3) - draw(8, s & 7), -6, 6);
                    pixel = blendRows[261 + shade][CUBE_BLUE];
                    int t = textureA[(sz & 127) * 128 + (sx & 127)];
                    if (t > 128) pixel = blendRows[260 + ((t - 128) >> 5)][pixel];
                }
                out[f * 16384 + j * 128 + k] = pixel;
            }
    return out;
}

TEST_F(CubeMapTest, SameFacesAndDrawsAsThePlainMarch) {
    // The start-up fields, and fields that reach the highest height where the march's
    // shortcuts stop: noise, walls of 255 round the eye, a lone spike of 255 beside it.
    auto noise = [] {
        for (std::size_t i = 0; i < TEXTURE_BYTES; i++)
            textureA[i] = static_cast<uint8_t>(nextRandom() >> 7);
    };
    auto walls = [] {
        for (int z = 0; z < 128; z++)
            for (int x = 0; x < 128; x++)
                textureA[z * 128 + x] =
                    std::max(std::abs(x - 64), std::abs(z - 64)) > 40 ? 255 : 100;
    };
    auto spike = [] {
        std::memset(textureA, 120, TEXTURE_BYTES);
        textureA[66 * 128 + 65] = 255;
    };
    struct {
        const char* name;
        std::function<void()> makeField;
    } fields[] = {{"start-up", [this] { makeStartUpFields(); }},
                  {"noise", noise},
                  {"walls", walls},
                  {"spike", spike}};
    for (const auto& field : fields) {
        // The same field and a ground of every colour, from the same point of the generator.
        auto prepare = [&] {
            resetRandom();
            field.makeField();
            for (std::size_t i = 0; i < TEXTURE_BYTES; i++) textureB[i] = (i * 29) % CUBE_COLOURS;
        };
        prepare();
        uint32_t before = randomState();
        std::vector<uint8_t> expected = plainCubeMap();
        uint32_t after = randomState();
        for (int threads : {1, 3}) {
            prepare();
            ASSERT_EQ(randomState(), before);
            buildCubeMap(threads);
            EXPECT_EQ(faces(), expected) << field.name << ", " << threads << " threads";
            EXPECT_EQ(randomState(), after) << field.name << ", " << threads << " threads";
        }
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
