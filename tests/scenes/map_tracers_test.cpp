// The map tracers: the warped plane, the tunnels and the cube map.
#include <gtest/gtest.h>

#include "scenes/map_tracers.h"
#include "tests/scenes/scene_fixture.h"

namespace qf {

namespace {

constexpr int32_t F = 65536;

struct MapTracersTest : SceneFixture {
    void SetUp() override {
        SceneFixture::SetUp();
        fillPattern(textureA, 1);
        fillPattern(textureB, 2);
        fillPattern(TextureBank + 2 * 16384, 3);
        for (int f = 0; f < 6; f++)
            for (int i = 0; i < 16384; i++) CubeMap[f][i] = cubeValue(f, i / 128, i % 128);
    }
    static uint8_t cubeValue(int face, int row, int column) {
        return static_cast<uint8_t>((face * 41 + row * 5 + column * 3) % 251);
    }
    static uint8_t row(int r, uint8_t c) { return blendRows[r][c]; }
};

TEST_F(MapTracersTest, WarpedPlaneCentreUsesTheIntegerParts) {
    int t = 21;
    int u = 5, v = -3 & 127;
    EXPECT_EQ(traceWarpedPlane(5 * F + F / 2, -3 * F, 80, 50, 0, 0, static_cast<int16_t>(t)),
              row(textureA[(u * 128 + v + t) & 0x3FFF], textureB[v * 128 + u]));
    // Toward the corner the two factors shrink the coordinates.
    int32_t shrunk = ((((100 * PerspectiveTable[0]) >> 16) * PerspectiveTable[60]) >> 16) & 127;
    EXPECT_EQ(traceWarpedPlane(100 * F, 0, 0, 0, 0, 0, 0),
              row(textureA[shrunk * 128], textureB[shrunk]));
}

TEST_F(MapTracersTest, CircularTunnelCentreAndFarEnd) {
    ASSERT_EQ(TunnelDistanceMap[64 * 128 + 64], 1);
    int angle = TunnelAngleMap[64 * 128 + 64] & 127;
    EXPECT_EQ(traceCircularTunnel(0, 0, 24 * F, 0), 251);
    EXPECT_EQ(traceCircularTunnel(0, 0, -24 * F, 0), 251);
    // rz 23: depth 32·23 = 736, fogged by 736 >> 7 = 5 steps.
    int t = 3, depth = 736 & 127;
    uint8_t a = textureA[(angle * 128 + depth + t) & 0x3FFF];
    uint8_t b = textureB[(depth * 128 + angle - t * 128) & 0x3FFF];
    EXPECT_EQ(traceCircularTunnel(0, 0, 23 * F, static_cast<int16_t>(t)), row(266, row(a, b)));
    // rz 4: depth 128 is not yet fogged.
    a = textureA[angle * 128];
    b = textureB[angle];
    EXPECT_EQ(traceCircularTunnel(0, 0, 4 * F, 0), row(a, b));
}

TEST_F(MapTracersTest, CubeMapFaceChoiceAndEdgeFix) {
    struct {
        double rx, ry, rz;
        int face, row, column;
    } cases[] = {
        {0, 0, 100, 1, 64, 64},
        {0, 0, -100, 0, 64, 64},
        {50, 10, 50, 3, 64 + (50 * 1310 >> 10), 64 + (10 * 1310 >> 10)},  // |z| = |x|: x face
        {-50, 10, 50, 2, 64 + (50 * 1310 >> 10), 64 + (10 * 1310 >> 10)},
        {10, 50, -50, 5, 64 + (10 * 1310 >> 10), 64 + (-50 * 1310 >> 10)},  // |z| = |y|: y face
        {50, -50, 10, 4, 64 + (50 * 1310 >> 10), 64 + (10 * 1310 >> 10)},   // |x| = |y|: y face
        {-100.4, 0, 100.5, 1, 0, 64},  // −65 + 64 = −1 folds to 0
        {64, 0, 64.5, 1, 127, 64},     // 64·1024 >> 10 = 64: 128 folds to 127
    };
    for (auto c : cases) {
        auto fixed = [](double v) { return static_cast<int32_t>(v * F); };
        EXPECT_EQ(traceCubeMap(fixed(c.rx), fixed(c.ry), fixed(c.rz)),
                  cubeValue(c.face, c.row, c.column))
            << c.rx << "," << c.ry << "," << c.rz;
    }
}

TEST_F(MapTracersTest, FloorBelowThePlaneLimit) {
    const uint8_t* floor = TextureBank + 2 * 16384;
    uint8_t sky = 77;
    EXPECT_EQ(traceFloor(sky, 0, -PLANE_LIMIT, 0, 0), sky);
    EXPECT_EQ(traceFloor(sky, 0, PLANE_LIMIT + 1, 0, 0), sky);
    EXPECT_EQ(traceFloor(sky, 0, -PLANE_LIMIT - 1, 0, 0), row(sky, 0)) << "black at R 6553";
    // ry −20: R 3276, three steps darker; u = 125·3276 >> 10 = 399 & 255 = 143 runs on into
    // the next texture row.
    int t = 6, u = 143, v = (7 * 3276 >> 10) & 255;
    EXPECT_EQ(traceFloor(sky, 125 * F, -20 * F, 7 * F, static_cast<int16_t>(t)),
              row(sky, row(258, floor[(v * 128 + u + t) & 0x3FFF])));
}

}  // namespace

}  // namespace qf
