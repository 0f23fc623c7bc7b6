// module_image.h: the embedded tracker module in the player's in-memory layout.
//
// The image is one little-endian block: a 105-byte header, the order list, 64-byte instrument
// records, the pattern blocks, one "stored" flag per instrument and the delta-coded 8-bit
// samples. Its pointer fields are 4 bytes wide and stale; pointers are 8 bytes here, so the
// loader keeps the resolved pointers beside the bytes instead of inside them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "music/sound_system.h"

namespace qf {

// Header fields, as offsets into the image.
constexpr std::size_t MODULE_ID = 0;            // "SCRM"
constexpr std::size_t MODULE_SONG_NAME = 10;    // 32 bytes, zero-terminated
constexpr std::size_t MODULE_ORDER_COUNT = 42;  // u16
constexpr std::size_t MODULE_INSTRUMENT_COUNT = 44;
constexpr std::size_t MODULE_PATTERN_COUNT = 46;
constexpr std::size_t MODULE_CHANNEL_COUNT = 48;
constexpr std::size_t MODULE_FLAGS = 50;          // u16, for the player
constexpr std::size_t MODULE_GLOBAL_VOLUME = 52;  // u8
constexpr std::size_t MODULE_SPEED = 53;          // u8: player ticks per row
constexpr std::size_t MODULE_TEMPO = 54;          // u8: beats per minute; up to 32 means 125
constexpr std::size_t MODULE_PANNING = 57;        // 32 signed bytes, −64 left .. 64 right
constexpr std::size_t MODULE_HEADER_BYTES = 105;
constexpr int MODULE_PANNING_CHANNELS = 32;
constexpr int MODULE_TEMPO_FLOOR = 32;  // tempos up to this stand for the default
constexpr int MODULE_DEFAULT_TEMPO = 125;

// ModuleInstrument fields, as offsets into its 64-byte record.
constexpr std::size_t INSTRUMENT_FILE_NAME = 0;  // 13 bytes
constexpr std::size_t INSTRUMENT_NAME = 13;      // 32 bytes
constexpr std::size_t INSTRUMENT_LENGTH = 49;    // u16, sample bytes
constexpr std::size_t INSTRUMENT_LOOP_START = 51;
constexpr std::size_t INSTRUMENT_LOOP_END = 53;  // 0: no loop
constexpr std::size_t INSTRUMENT_LOOPING = 55;   // u8
constexpr std::size_t INSTRUMENT_VOLUME = 56;    // u8
constexpr std::size_t INSTRUMENT_C2_RATE = 57;   // u32: rate of the reference note
constexpr std::size_t INSTRUMENT_HANDLE = 62;    // u16: the sound device's handle, 0 = none
constexpr std::size_t INSTRUMENT_RECORD_BYTES = 64;
constexpr std::size_t INSTRUMENT_FILE_NAME_BYTES = 13;
constexpr std::size_t INSTRUMENT_NAME_BYTES = 32;
constexpr std::size_t MODULE_SONG_NAME_BYTES = 32;

// A pattern block: a u16 length L counting itself, L − 2 bytes of packed rows, 2 filler bytes.
constexpr std::size_t PATTERN_LENGTH_BYTES = 2;
constexpr std::size_t PATTERN_FILLER_BYTES = 2;

constexpr uint8_t INSTRUMENT_STORED = 1;

inline uint16_t readLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t readLe32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline void writeLe16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

struct ModuleImage {
    std::vector<uint8_t> bytes;  // the image itself; loading decodes its samples in place
    // Resolved by loadModuleImage:
    const uint8_t* orders = nullptr;
    uint8_t* instruments = nullptr;  // the first 64-byte record
    uint8_t** patterns = nullptr;    // patternCount block starts, from soundAlloc
    const uint8_t* instrumentUsed = nullptr;
    std::vector<uint8_t*> samples;  // per instrument: its decoded bytes, nullptr when none

    uint16_t header16(std::size_t offset) const { return readLe16(bytes.data() + offset); }
    uint8_t* instrument(int i) const { return instruments + INSTRUMENT_RECORD_BYTES * i; }
};

// Walks the image's layout without touching it: SOUND_OK and where the last sample ends, or the
// error that says which part does not fit inside `size` bytes.
struct ModuleLayout {
    SoundError error;
    std::size_t end;
};
ModuleLayout checkModuleImageLayout(const uint8_t* bytes, std::size_t size);

// The program's own module as stored.
std::span<const uint8_t> embeddedModuleBytes();
// The program's own module, fresh (not yet loaded); each call starts from the stored bytes.
ModuleImage* embeddedModuleImage();

// Sets up the image for playModule in place; errors end in reportSoundError.
ModuleImage* loadModuleImage(ModuleImage* image);
// Releases the pattern table and every instrument handle.
void freeModuleImage(ModuleImage* image);

void resetModuleImage();

}  // namespace qf
