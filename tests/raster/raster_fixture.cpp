// The rasterizers' small world: a guard-banded frame buffer and its checks.
#include "tests/raster/raster_fixture.h"

#include <algorithm>

#include "base/colour_cube.h"
#include "base/memory_plan.h"
#include "base/phase.h"
#include "content/tables.h"
#include "display/palette.h"

namespace qf {

namespace {
std::size_t phaseStart(int phase) { return (phase & 1) + SCREEN_WIDTH * ((phase >> 1) & 1); }
}  // namespace

void RasterFixture::SetUp() {
    blendTable.assign(BLEND_TABLE_BYTES, 0);
    textureBank.assign(TEXTURE_BANK_BYTES, 0);
    mapBlock.assign(MAP_BLOCK_BYTES, 0);
    imageBank.assign(IMAGE_BANK_BYTES, 0);
    std::fill(frame.begin(), frame.end(), GUARD_VALUE);
    frameBuffer = frame.data() + GUARD_BYTES;
    setRenderPhase({0, 0});
    BlendTable = blendTable.data();
    for (int k = 0; k < BLEND_TABLE_ROWS; k++) blendRows[k] = BlendTable + BLEND_TABLE_COLUMNS * k;
    TextureBank = textureBank.data();
    TunnelAngleMap = mapBlock.data() + 2 * TEXTURE_BYTES;
    TunnelDistanceMap = mapBlock.data() + 3 * TEXTURE_BYTES;
    ImageBank = imageBank.data();
    imageA = ImageBank + 6 * IMAGE_BYTES;
    imageB = ImageBank + 7 * IMAGE_BYTES;
    fontImage = ImageBank + 8 * IMAGE_BYTES;
    fillSinCosTables();
    fillBlendTable();
    fillTunnelMaps();
    fillFrame([](int x, int y) { return static_cast<uint8_t>((x * 7 + y * 13) % CUBE_COLOURS); });
}

void RasterFixture::TearDown() {
    expectOnlyDrawnPhasesChanged();
    frameBuffer = renderTarget = BlendTable = TextureBank = nullptr;
    renderPhase = {0, 0};
    TunnelAngleMap = TunnelDistanceMap = ImageBank = imageA = imageB = fontImage = nullptr;
    for (auto& row : blendRows) row = nullptr;
}

void RasterFixture::fillFrame(const std::function<uint8_t(int, int)>& pixel) {
    for (int y = 0; y < SCREEN_HEIGHT; y++)
        for (int x = 0; x < SCREEN_WIDTH; x++) frameBuffer[SCREEN_WIDTH * y + x] = pixel(x, y);
    frameBefore = frame;
}

void RasterFixture::setPhase(int phase) {
    currentPhase = phase;
    phaseDrawn[phase] = true;
    setRenderPhase(phaseOf(phase));
}

uint8_t& RasterFixture::cell(int x, int y) {
    return renderTarget[GRID_ROW_STRIDE * y + GRID_COLUMN_STRIDE * x];
}

uint8_t RasterFixture::cellBefore(int x, int y) const {
    return frameBefore[GUARD_BYTES + phaseStart(currentPhase) + GRID_ROW_STRIDE * y +
                       GRID_COLUMN_STRIDE * x];
}

int RasterFixture::changedCount() {
    int count = 0;
    for (int y = 0; y < GRID_HEIGHT; y++)
        for (int x = 0; x < GRID_WIDTH; x++) count += changed(x, y);
    return count;
}

std::pair<int, int> RasterFixture::changedRun(int y) {
    int first = GRID_WIDTH, last = -1;
    for (int x = 0; x < GRID_WIDTH; x++) {
        if (!changed(x, y)) continue;
        first = std::min(first, x);
        last = x;
    }
    return {first, last};
}

void RasterFixture::fillTextures(const std::function<uint8_t(int, int)>& texel) {
    for (int v = 0; v < 512; v++)
        for (int u = 0; u < 128; u++) textureBank[128 * v + u] = texel(u, v);
}

void RasterFixture::expectOnlyDrawnPhasesChanged() {
    int strays = 0;
    for (std::size_t i = 0; i < frame.size(); i++) {
        if (frame[i] == frameBefore[i]) continue;
        bool inFrame = i >= GUARD_BYTES && i < GUARD_BYTES + FRAME_BUFFER_BYTES;
        std::size_t pixel = i - GUARD_BYTES;
        int phase =
            inFrame
                ? static_cast<int>((pixel % SCREEN_WIDTH) % 2 + 2 * ((pixel / SCREEN_WIDTH) % 2))
                : -1;
        if (!inFrame || !phaseDrawn[phase]) strays++;
    }
    EXPECT_EQ(strays, 0) << "bytes written outside the grid cells of the phases drawn";
}

}  // namespace qf
