// renderPart: the texture pairs it selects and the stages it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "scenes/part_recipes.h"
#include "scenes/scene_meshes.h"
#include "scenes/texture_pair.h"
#include "scenes/view_rays.h"
#include "tests/scenes/scene_fixture.h"

namespace qf {

namespace {

using RenderPartTest = SceneFixture;

// Runs renderPart and its helpers against the shared buffers and checks what each call leaves
// behind. The tests cover the choice and copying of texture pairs, the cells written per phase,
// the view angles and rays, and the moments at which meshes are rebuilt. Much of this depends on
// state kept between calls, namely the active texture pair and the mesh counts, so the order of
// calls within a test is part of what it checks.
constexpr int32_t F = 65536;

// Each of the four slots gets one value, 10 to 13, so any single texel tells which slot it was
// copied from.
void fillSlots() {
    for (int s = 0; s < 4; s++) std::memset(TextureBank + s * 16384, 10 + s, 16384);
}

TEST_F(RenderPartTest, FirstCallCopiesPairZeroAndARepeatCopiesNothing) {
    fillSlots();
    std::memset(textureA, 0xEE, 16384);
    std::memset(textureB, 0xEE, 16384);
    ASSERT_EQ(activeTexturePair, NO_TEXTURE_PAIR);
    selectTexturePair(texturePairOf(0));
    EXPECT_EQ(textureA[0], 10);
    EXPECT_EQ(textureB[16383], 11);
    // Spoils one texel on purpose: a second copy would bring the 10 back.
    textureA[0] = 0xEE;
    selectTexturePair(texturePairOf(4));  // the same pair again
    EXPECT_EQ(textureA[0], 0xEE);
}

TEST_F(RenderPartTest, PairCyclesThroughTheSlotsAndFollowsTheLowBits) {
    fillSlots();
    // Only the low two bits of the position count, so −1 acts as 3 and 6 as 2. From one position
    // to the next just one of the two textures changes: 0 to 1 swaps A, 1 to 2 swaps B.
    struct {
        int32_t position;
        int slotA, slotB;
    } cases[] = {
        {1, 2, 1}, {2, 2, 3}, {3, 0, 3}, {0, 0, 1}, {-1, 0, 3}, {-4, 0, 1}, {6, 2, 3},
    };
    for (auto c : cases) {
        selectTexturePair(texturePairOf(c.position));
        EXPECT_EQ(textureA[123], 10 + c.slotA) << c.position;
        EXPECT_EQ(textureB[123], 10 + c.slotB) << c.position;
    }
}

// Every part writes every cell of the phase and nothing else (the sentinel 254 is no cube
// colour); a partIndex whose low byte is past the parts writes nothing at all.
TEST_F(RenderPartTest, EveryPartWritesExactlyThePhaseCellsAndNoPartWritesNothing) {
    fillSlots();
    // The low byte alone selects the part: 263 and −249 both become 7, while −1 becomes 255 and
    // draws nothing.
    struct {
        int16_t partIndex;
        bool draws;
    } cases[] = {{0, true},   {1, true},   {2, true},   {3, true},   {4, true},
                 {5, true},   {6, true},   {7, true},   {8, false},  {255, false},
                 {-1, false}, {256, true}, {263, true}, {-249, true}};
    for (auto c : cases) {
        for (int frames = 0; frames < 4; frames++) {
            std::memset(frameBuffer, 254, 64000);
            renderPart(40, c.partIndex, 16, 1, phaseOf(frames));
            int phaseX = frames & 1, phaseY = (frames >> 1) & 1;
            // The target is set for the phase even when the part index selects nothing to draw.
            EXPECT_EQ(renderTarget, frameBuffer + phaseX + 320 * phaseY);
            int wrong = 0;
            for (int y = 0; y < 200; y++)
                for (int x = 0; x < 320; x++) {
                    bool inPhase = x % 2 == phaseX && y % 2 == phaseY;
                    // Counts errors of both kinds, phase cells left unwritten and other cells
                    // touched.
                    wrong += (c.draws && inPhase) != (frameBuffer[320 * y + x] != 254);
                }
            EXPECT_EQ(wrong, 0) << "partIndex " << c.partIndex << ", framesDrawn " << frames;
        }
    }
}

TEST_F(RenderPartTest, StraightAheadRaysAtTickZero) {
    // Parts 6 and 7 are left out because their view is already tilted at tick 0.
    for (int part = 0; part <= 5; part++) {
        ViewAngles view = partRecipe(static_cast<int16_t>(part)).view(0);
        EXPECT_EQ(view.tilt, 0);
        EXPECT_EQ(view.turn, 0);
        ViewRays rays = aimViewRays({0, 0}, view);
        // F is 1.0 in 16.16 fixed point. A frame covers every second column and row, hence the
        // steps of two whole units, and y falls from row to row.
        EXPECT_EQ(rays.topLeft, (Vec3{-160 * F, 100 * F, 160 * F})) << part;
        EXPECT_EQ(rays.colStep, (Vec3{2 * F, 0, 0}));
        EXPECT_EQ(rays.rowStep, (Vec3{0, -2 * F, 0}));
    }
    // Phase (1, 1) starts one pixel to the right and one down: −160 becomes −159 and 100 becomes
    // 99.
    EXPECT_EQ(aimViewRays({1, 1}, {0, 0}).topLeft, (Vec3{-159 * F, 99 * F, 160 * F}));
}

TEST_F(RenderPartTest, ViewAngleLaws) {
    struct {
        int16_t t;
        int part;
        int32_t tilt, turn;
    } cases[] = {
        {0, 6, 88, 264},     // trunc(800 − 200) & 511; 448·sin(0.5) + 200·sin(0.25)
        {0, 7, 18, 0},       // 50 + 32 − 64
        {12, 0, 9, 4},       // 6 + 3, 12 / 3
        {-12, 1, 503, 508},  // −9 & 511, −4 & 511: divisions truncate toward zero
        {-7, 2, 508, 510},   // −3 + −1, −2
    };
    for (auto c : cases) {
        ViewAngles v = partRecipe(static_cast<int16_t>(c.part)).view(c.t);
        EXPECT_EQ(v.tilt, c.tilt) << c.t << " part " << c.part;
        EXPECT_EQ(v.turn, c.turn) << c.t << " part " << c.part;
    }
    // At tick 0 the object's view has the same tilt as part 6 but no turn.
    EXPECT_EQ(objectViewAngles(0).tilt, 88);
    EXPECT_EQ(objectViewAngles(0).turn, 0);
}

// A half turn about y maps (x, y, z) to about (−x, y, −z); a quarter tilt about x moves z into y.
TEST_F(RenderPartTest, AimedCornersTurnAndTilt) {
    // A full circle is 512 units, so 256 is a half turn and 128 a quarter. The tolerances are in
    // 1/65536 units and allow for the rounding of the sine values.
    Vec3 turned = aimCorner({-160, 100, 160}, {0, 256});
    EXPECT_NEAR(turned.x, 160 * F, 40);
    EXPECT_EQ(turned.y, 100 * F);
    EXPECT_NEAR(turned.z, -160 * F, 40);
    Vec3 tilted = aimCorner({0, 0, 160}, {128, 0});
    EXPECT_NEAR(tilted.y, 160 * F, 2);
    EXPECT_NEAR(tilted.z, 0, 30);
}

// The calls form one chain: each renderPart finds the counts left by the one before, and a changed
// vertex or face shows whether the mesh was built again.
TEST_F(RenderPartTest, MeshesAreRebuiltOnlyWhenTheCountsSaySo) {
    renderPart(0, 3, 0, 0, {});
    EXPECT_EQ(vertexCount, 128);
    EXPECT_EQ(faceCount, 256);
    vertices[0].x = 99;
    renderPart(1, 3, 0, 0, {});
    EXPECT_EQ(vertices[0].x, 99) << "part 3 kept its torus";

    renderPart(0, 4, 0, 0, {});
    // Part 4 empties both counts, which is why part 5 has to build the torus anew and overwrites
    // the 99.
    EXPECT_EQ(vertexCount, 0);
    EXPECT_EQ(faceCount, 0);

    renderPart(0, 5, 0, 0, {});
    EXPECT_EQ(faceCount, 256) << "part 5 builds the torus again";
    EXPECT_EQ(vertices[0].x, 0);

    renderPart(0, 6, 0, 0, {});
    EXPECT_EQ(vertexCount, 46);
    EXPECT_EQ(faceCount, 88);
    faces[0].vertexA = 7;
    renderPart(1, 6, 0, 0, {});
    EXPECT_EQ(faces[0].vertexA, 7) << "the table mesh is built once";

    renderPart(0, 7, 0, 0, {});
    EXPECT_EQ(vertexCount, 0);
    EXPECT_EQ(faceCount, 88) << "parts 1, 2 and 7 keep the face count";

    struct {
        int32_t position;
        int16_t vertices;
    } clouds[] = {{0, 100}, {1, 125}, {2, 86}, {3, 128}};
    for (auto c : clouds) {
        renderPart(0, 0, 0, c.position, {});
        EXPECT_EQ(vertexCount, c.vertices);
        EXPECT_EQ(faceCount, 0);
    }
}

}  // namespace

}  // namespace qf
