// The plane tracers: where rays meet the planes, and the fog.
#include <gtest/gtest.h>

#include "scenes/plane_tracers.h"
#include "tests/scenes/scene_fixture.h"

namespace qf {

namespace {

constexpr int32_t F = 65536;

struct PlaneTracersTest : SceneFixture {
    void SetUp() override {
        SceneFixture::SetUp();
        fillPattern(textureA, 1);
        fillPattern(textureB, 2);
    }
    static uint8_t A(int i) { return textureA[i & 0x3FFF]; }
    static uint8_t B(int i) { return textureB[i & 0x3FFF]; }
    static uint8_t row(int r, uint8_t c) { return blendRows[r][c]; }
};

TEST_F(PlaneTracersTest, RayStraightAheadMeetsNoPlane) {
    EXPECT_EQ(traceSideWalls(0, 0, 160 * F, 5), 251);
    EXPECT_EQ(traceInvertedBox(0, 0, 160 * F, 5), 0);
    EXPECT_EQ(traceSquareTunnel(0, 0, 160 * F, 5), 251);
    EXPECT_EQ(traceCrossedPlanes(0, 0, 160 * F, 5), 0);
}

// The limit itself is inside; one unit beyond it hits at R = 6553, the darkest fog of a layer.
TEST_F(PlaneTracersTest, PlaneLimitIsExclusive) {
    EXPECT_EQ(traceCrossedPlanes(PLANE_LIMIT, 0, 0, 0), 0);
    EXPECT_EQ(traceCrossedPlanes(-PLANE_LIMIT, 0, 0, 0), 0);
    EXPECT_EQ(traceCrossedPlanes(PLANE_LIMIT + 1, 0, 0, 0), row(0, row(256, B(0))));
    EXPECT_EQ(traceCrossedPlanes(0, -PLANE_LIMIT - 1, 0, 0), row(row(256, A(0)), 0));
    EXPECT_EQ(traceSideWalls(PLANE_LIMIT + 1, 0, 0, 0), row(267, row(A(0), B(0))));
}

TEST_F(PlaneTracersTest, FogStartsBeyondItsThreshold) {
    // |c| = 64.5 gives R = 1024, 63.5 gives 1040; 32.5 gives 2048, 31.5 gives 2114, 10.5 gives
    // 6553 (10.0 itself is the limit).
    struct {
        int32_t c;
        int wallsRow, boxRow;
    } cases[] = {
        {64, 261, 261}, {63, 262, 261}, {32, 263, 261}, {31, 263, 260}, {10, 267, 256},
    };
    for (auto c : cases) {
        int32_t ck = c.c * F + F / 2;
        EXPECT_EQ(traceSideWalls(ck, 0, 0, 0), row(c.wallsRow, row(A(0), B(0)))) << c.c;
        // The box looks up the farther pair: both components beyond the limit, x the smaller.
        int u = (((c.c + 1) * (65536 / c.c)) >> 11) & 127;
        EXPECT_EQ(traceInvertedBox(ck, (c.c + 1) * F, 0, 0),
                  row(c.boxRow, row(A(u * 128), B(u * 128))))
            << c.c;
    }
}

TEST_F(PlaneTracersTest, EqualComponentsUseTheXPair) {
    // x pair: u from ry = −20 → (−20·3276) >> s; y pair would take u from rx = +20.
    int32_t rx = 20 * F, ry = -20 * F, rz = 3 * F;
    int uBox = ((-20 * 3276) >> 11) & 127, vBox = ((3 * 3276) >> 11) & 127;
    int uTunnel = ((-20 * 3276) >> 10) & 127, vTunnel = ((3 * 3276) >> 10) & 127;
    int t = 9;
    EXPECT_EQ(
        traceInvertedBox(rx, ry, rz, t),
        row(261 - ((3276 - 1024) >> 10), row(A(uBox * 128 + vBox + t), B(uBox * 128 + vBox - t))));
    EXPECT_EQ(traceSquareTunnel(rx, ry, rz, t),
              row(261 + (3276 >> 10),
                  row(A(uTunnel * 128 + vTunnel + t), B(uTunnel * 128 + vTunnel - t))));
}

TEST_F(PlaneTracersTest, NegativeCoordinatesWrapAndTexturesScroll) {
    // ry = −1.0 at R 2048: (−1·2048) >> 11 = −1, which is row 127; textureB is read transposed.
    int t = 300;
    EXPECT_EQ(traceSideWalls(-32 * F, -F, 0, static_cast<int16_t>(t)),
              row(263, row(A(127 * 128 + t), B(0 * 128 + 127 + t))));
    // A negative tick scrolls back through the whole Texture.
    EXPECT_EQ(traceSideWalls(-32 * F, -F, 0, -5), row(263, row(A(127 * 128 - 5), B(127 - 5))));
}

}  // namespace

}  // namespace qf
