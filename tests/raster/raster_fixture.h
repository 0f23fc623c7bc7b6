// raster_fixture.h: a small world for the rasterizers: a guard-banded frame buffer and test
// copies of every table they read. After each test it checks that nothing was written
// outside the grid cells of the phases the test drew into.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "base/screen.h"

namespace qf {

struct RasterFixture : ::testing::Test {
    static constexpr std::size_t GUARD_BYTES = 4096;
    static constexpr uint8_t GUARD_VALUE = 0xA5;

    std::vector<uint8_t> frame =
        std::vector<uint8_t>(GUARD_BYTES + FRAME_BUFFER_BYTES + GUARD_BYTES);
    std::vector<uint8_t> frameBefore;  // the frame as filled, to tell what a test changed
    std::vector<uint8_t> blendTable;
    std::vector<uint8_t> textureBank;
    std::vector<uint8_t> mapBlock;
    std::vector<uint8_t> imageBank;
    bool phaseDrawn[4] = {true, false, false, false};

    void SetUp() override;
    void TearDown() override;

    // Fills every pixel of the frame (all phases) and remembers it as the starting picture.
    void fillFrame(const std::function<uint8_t(int x, int y)>& pixel);
    void fillFrame(uint8_t value) {
        fillFrame([value](int, int) { return value; });
    }
    // Makes phase 0..3 the one being drawn, as renderPart does with the frame loop's phase.
    void setPhase(int phase);
    // Cell (x, y) of the current phase, and what it held when the frame was filled.
    uint8_t& cell(int x, int y);
    uint8_t cellBefore(int x, int y) const;
    bool changed(int x, int y) { return cell(x, y) != cellBefore(x, y); }
    int changedCount();
    // The first and last changed column of a grid row; first > last when none changed.
    std::pair<int, int> changedRun(int y);
    // Texture bank and image fill helpers.
    void fillTextures(const std::function<uint8_t(int u, int v)>& texel);
    uint8_t blend(int row, int column) const { return blendTable[256 * row + column]; }

    // Everything outside the current phase's grid cells, and the guards, as filled.
    void expectOnlyDrawnPhasesChanged();

private:
    int currentPhase = 0;
};

}  // namespace qf
