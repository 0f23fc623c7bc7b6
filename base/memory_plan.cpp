// The show's large blocks, allocated once at start-up in their fixed order.
#include "base/memory_plan.h"

#include <cstring>

#include "base/phase.h"
#include "base/platform.h"
#include "base/program_exit.h"

namespace qf {

PlayInfo* playInfo;
uint8_t* frameBuffer;
uint8_t* renderTarget;
uint8_t* TextureBank;
uint8_t* BlendTable;
uint8_t* blendRows[BLEND_TABLE_ROWS];
uint8_t* textureA;
uint8_t* textureB;
uint8_t* TunnelAngleMap;
uint8_t* TunnelDistanceMap;
uint8_t* ImageBank;
uint8_t* CubeMap[CUBE_MAP_FACES];
uint8_t* imageA;
uint8_t* imageB;
uint8_t* fontImage;

namespace {

uint8_t* playInfoBlock;
uint8_t* mapBlock;

// A block that cannot be had ends the program: nothing may go on to use a missing block.
uint8_t* allocateBlock(std::size_t bytes, bool zeroFill) {
    auto* block = static_cast<uint8_t*>(platformAllocate(bytes));
    if (!block) exitProgram(1);
    if (zeroFill) std::memset(block, 0, bytes);
    return block;
}

}  // namespace

void allocateDrawingBlocks() {
    playInfoBlock = allocateBlock(PLAY_INFO_BYTES, true);
    playInfo = reinterpret_cast<PlayInfo*>(playInfoBlock);
    frameBuffer = allocateBlock(FRAME_BUFFER_BYTES, false);
    setRenderPhase({0, 0});
    TextureBank = allocateBlock(TEXTURE_BANK_BYTES, false);
    BlendTable = allocateBlock(BLEND_TABLE_BYTES, true);
    for (int k = 0; k < BLEND_TABLE_ROWS; k++) blendRows[k] = BlendTable + BLEND_TABLE_COLUMNS * k;
}

void allocateMapBlock() {
    mapBlock = allocateBlock(MAP_BLOCK_BYTES, false);
    textureA = mapBlock;
    textureB = mapBlock + TEXTURE_BYTES;
    TunnelAngleMap = mapBlock + 2 * TEXTURE_BYTES;
    TunnelDistanceMap = mapBlock + 3 * TEXTURE_BYTES;
}

void allocateImageBank() {
    ImageBank = allocateBlock(IMAGE_BANK_BYTES, true);
    for (int f = 0; f < CUBE_MAP_FACES; f++) CubeMap[f] = ImageBank + IMAGE_BYTES * f;
    imageA = ImageBank + IMAGE_BYTES * 6;
    imageB = ImageBank + IMAGE_BYTES * 7;
    fontImage = ImageBank + IMAGE_BYTES * 8;
}

void releaseMemoryPlan() {
    platformFree(playInfoBlock);
    platformFree(frameBuffer);
    platformFree(TextureBank);
    platformFree(BlendTable);
    platformFree(mapBlock);
    platformFree(ImageBank);
    playInfoBlock = mapBlock = nullptr;
    playInfo = nullptr;
    frameBuffer = renderTarget = TextureBank = BlendTable = nullptr;
    renderPhase = {0, 0};
    textureA = textureB = TunnelAngleMap = TunnelDistanceMap = nullptr;
    ImageBank = imageA = imageB = fontImage = nullptr;
    for (auto& row : blendRows) row = nullptr;
    for (auto& face : CubeMap) face = nullptr;
}

}  // namespace qf
