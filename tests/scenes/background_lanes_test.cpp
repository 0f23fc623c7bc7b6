// The backgrounds eight cells at a time store what the cell loop stores, and nothing else.
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <vector>

#include "content/random.h"
#include "scenes/background.h"
#include "scenes/background_lanes.h"
#include "scenes/map_tracers.h"
#include "scenes/plane_tracers.h"
#include "tests/scenes/scene_fixture.h"

namespace qf {

namespace {

struct BackgroundLanesTest : SceneFixture {
    void SetUp() override {
        SceneFixture::SetUp();
        // Noise over every byte value, 252..255 too: each cell shows where it read.
        for (std::size_t i = 0; i < TEXTURE_BANK_BYTES; i++)
            TextureBank[i] = static_cast<uint8_t>(nextRandom());
        for (std::size_t i = 0; i < IMAGE_BANK_BYTES; i++)
            ImageBank[i] = static_cast<uint8_t>(nextRandom());
        for (int i = 0; i < 16384; i++) {
            textureA[i] = static_cast<uint8_t>(nextRandom());
            textureB[i] = static_cast<uint8_t>(nextRandom());
        }
    }

    // The whole frame buffer after one background: the other phases' bytes must stay.
    static std::vector<uint8_t> traced(BackgroundTracer trace, Phase phase, ViewAngles view,
                                       int16_t t) {
        for (std::size_t i = 0; i < FRAME_BUFFER_BYTES; i++)
            frameBuffer[i] = static_cast<uint8_t>(i * 13 + 7);
        setRenderPhase(phase);
        trace(aimViewRays(phase, view), phase, t, renderTarget);
        return {frameBuffer, frameBuffer + FRAME_BUFFER_BYTES};
    }

    // Views straight along the axes (rays on the ties between faces, the floor's limit met
    // exactly), and views at random angles, in all four phases.
    static void expectSameAsCellLoop(BackgroundTracer lanes, BackgroundTracer cells) {
        std::vector<ViewAngles> views;
        for (int32_t tilt = 0; tilt < ANGLE_STEPS; tilt += ANGLE_STEPS / 8)
            for (int32_t turn = 0; turn < ANGLE_STEPS; turn += ANGLE_STEPS / 4)
                views.push_back({tilt, turn});
        for (int i = 0; i < 24; i++)
            views.push_back({nextRandom() & ANGLE_MASK, nextRandom() & ANGLE_MASK});
        for (const ViewAngles& view : views)
            for (int p = 0; p < 4; p++) {
                Phase phase = phaseOf(p);
                int16_t t = static_cast<int16_t>(nextRandom() - 16384);
                ASSERT_EQ(traced(lanes, phase, view, t), traced(cells, phase, view, t))
                    << "tilt " << view.tilt << " turn " << view.turn << " phase " << p;
            }
    }
};

TEST_F(BackgroundLanesTest, EveryBackgroundStoresWhatTheCellLoopStores) {
    if (!backgroundLanesAvailable()) std::cout << "(no AVX2 here: both ways are the cell loop)\n";
    const struct {
        const char* name;
        BackgroundTracer lanes, cells;
    } backgrounds[] = {
        {"warped plane", traceWarpedPlaneBackground, traceBackgroundWith<traceWarpedPlane>},
        {"side walls", traceSideWallsBackground, traceBackgroundWith<traceSideWalls>},
        {"inverted box", traceInvertedBoxBackground, traceBackgroundWith<traceInvertedBox>},
        {"square tunnel", traceSquareTunnelBackground, traceBackgroundWith<traceSquareTunnel>},
        {"crossed planes", traceCrossedPlanesBackground, traceBackgroundWith<traceCrossedPlanes>},
        {"circular tunnel", traceCircularTunnelBackground,
         traceBackgroundWith<traceCircularTunnel>},
        {"cube map", traceCubeMapBackground, traceBackgroundWith<traceCubeMap>},
        {"floor over sky", traceFloorOverSkyBackground, traceBackgroundWith<traceFloorOverSky>},
    };
    for (const auto& b : backgrounds) {
        SCOPED_TRACE(b.name);
        expectSameAsCellLoop(b.lanes, b.cells);
    }
}

TEST_F(BackgroundLanesTest, CubeFacesApartAreTracedCellByCell) {
    std::vector<uint8_t> face3(TEXTURE_BYTES);
    std::memcpy(face3.data(), CubeMap[3], TEXTURE_BYTES);
    std::memset(CubeMap[3], 0, TEXTURE_BYTES);
    uint8_t* inPlace = CubeMap[3];
    CubeMap[3] = face3.data();
    expectSameAsCellLoop(traceCubeMapBackground, traceBackgroundWith<traceCubeMap>);
    CubeMap[3] = inPlace;
}

}  // namespace

}  // namespace qf
