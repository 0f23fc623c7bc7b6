// memory_plan.h: the large blocks of the show, allocated once at start-up in a fixed order,
// and the named pointers into them. Every block is addressed through these pointers only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/screen.h"

namespace qf {

struct PlayInfo;

constexpr std::size_t PLAY_INFO_BYTES = 20;
constexpr std::size_t TEXTURE_BANK_BYTES = 4 * TEXTURE_BYTES;  // 65536: four Textures, or 128×512
constexpr int BLEND_TABLE_ROWS = 268;  // mix 0..254, dim 255..260, 261..267 brighten
constexpr int BLEND_TABLE_COLUMNS = 256;
constexpr std::size_t BLEND_TABLE_BYTES = BLEND_TABLE_ROWS * BLEND_TABLE_COLUMNS;  // 68608
constexpr std::size_t MAP_BLOCK_BYTES = 4 * TEXTURE_BYTES;                         // 65536
constexpr int IMAGE_BANK_SLOTS = 9;
constexpr std::size_t IMAGE_BANK_BYTES = IMAGE_BANK_SLOTS * IMAGE_BYTES;  // 147456
constexpr int CUBE_MAP_FACES = 6;

// Blocks in allocation order, for fault injection and the tests.
enum MemoryBlock {
    BLOCK_PLAY_INFO,
    BLOCK_FRAME_BUFFER,
    BLOCK_TEXTURE_BANK,
    BLOCK_BLEND_TABLE,
    BLOCK_MAP_BLOCK,
    BLOCK_IMAGE_BANK,
    MEMORY_BLOCK_COUNT
};

extern PlayInfo* playInfo;     // the PlayInfo block until getPlayInfo points it at the player's
extern uint8_t* frameBuffer;   // 320×200 colour-cube indices, row stride 320
extern uint8_t* renderTarget;  // frameBuffer plus the phase offset being drawn (0, 1, 320, 321)
extern uint8_t* TextureBank;   // four 128×128 Textures at 0, 16384, 32768, 49152
extern uint8_t* BlendTable;    // 268 rows of 256: row k, column j = mix / dim / brighten
extern uint8_t* blendRows[BLEND_TABLE_ROWS];  // blendRows[k] = BlendTable + 256·k
extern uint8_t* textureA;                     // map block + 0
extern uint8_t* textureB;                     // map block + 16384
extern uint8_t* TunnelAngleMap;               // map block + 32768: 128×128 angles, 256 to a turn
extern uint8_t* TunnelDistanceMap;            // map block + 49152: 128×128, twice the distance
extern uint8_t* ImageBank;                    // nine 16 KB slots
extern uint8_t* CubeMap[CUBE_MAP_FACES];      // ImageBank slots 0..5, 128×128 each
extern uint8_t* imageA;                       // ImageBank slot 6, 256×64
extern uint8_t* imageB;                       // ImageBank slot 7, 256×64
extern uint8_t* fontImage;                    // ImageBank slot 8, 256×64: 64 glyphs of 16×16

// Start-up allocates the blocks in this order (precalculateTables). First PlayInfo, the frame
// buffer, TextureBank, BlendTable and blendRows;
void allocateDrawingBlocks();
// then the map block and its four pointers;
void allocateMapBlock();
// then the ImageBank and its nine pointers.
void allocateImageBank();

// Returns every block to the heap and clears the pointers: the state at program start.
void releaseMemoryPlan();

}  // namespace qf
