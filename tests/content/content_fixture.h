// content_fixture.h: the memory plan and the tables the content generators read, set up the way
// start-up leaves them before the textures are made.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/colour_cube.h"
#include "base/memory_plan.h"
#include "content/random.h"
#include "content/tables.h"
#include "display/palette.h"
#include "platform/offline/offline_platform.h"

namespace qf {

struct ContentTest : ::testing::Test {
    void SetUp() override {
        resetOfflinePlatform();
        releaseMemoryPlan();
        resetRandom();
        allocateDrawingBlocks();
        allocateMapBlock();
        allocateImageBank();
        fillSinCosTables();
        fillReciprocalTable();
        fillBlendTable();
    }
    void TearDown() override {
        releaseMemoryPlan();
        resetRandom();
    }
    static uint8_t* slot(int k) { return TextureBank + k * TEXTURE_BYTES; }
    static std::vector<uint8_t> copyOf(const uint8_t* p, std::size_t n) { return {p, p + n}; }
};

}  // namespace qf
