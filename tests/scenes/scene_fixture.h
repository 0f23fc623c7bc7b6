// scene_fixture.h: the start-up blocks and tables the scenes read, without the pictures.
#pragma once

#include <gtest/gtest.h>

#include "base/colour_cube.h"
#include "base/memory_plan.h"
#include "content/mesh.h"
#include "content/tables.h"
#include "platform/offline/offline_platform.h"
#include "scenes/render_part.h"
#include "show/frame_loop.h"
#include "show/start_up.h"

namespace qf {

struct SceneFixture : ::testing::Test {
    void SetUp() override {
        resetOfflinePlatform();
        precalculateTables();
        fillTunnelMaps();
        resetMesh();
        resetScenes();
    }
    void TearDown() override {
        releaseMemoryPlan();
        resetMesh();
        resetScenes();
        resetTables();
        resetFrameLoop();
    }
    // Texture texel i of a fixture texture: distinct along rows and columns, all cube colours.
    static uint8_t pattern(int seed, int i) {
        return static_cast<uint8_t>((i * 7 + seed * 53 + i / 128 * 11) % CUBE_COLOURS);
    }
    static void fillPattern(uint8_t* texture, int seed) {
        for (int i = 0; i < 16384; i++) texture[i] = pattern(seed, i);
    }
};

}  // namespace qf
