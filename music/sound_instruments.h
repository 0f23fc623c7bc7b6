// sound_instruments.h: the sound system's heap blocks and the sound device's instrument table.
//
// Every device here mixes in software through the module player, so the instruments the
// loader registers are kept by the sound system itself and handed to the player when the
// module starts.
#pragma once

#include <cstdint>
#include <vector>

namespace qf {

constexpr int MAX_INSTRUMENTS = 255;  // handles 1..255; 0 means none

struct RegisteredInstrument {
    const uint8_t* sample;      // 8-bit signed sample bytes
    std::vector<uint8_t> copy;  // owns the bytes when the caller asked for a copy
    uint16_t length;
    uint16_t loopStart;
    uint16_t loopEnd;
    uint8_t volume;
    bool looping;
};

// The instrument behind a handle, or nullptr when the handle is not registered.
const RegisteredInstrument* registeredInstrument(uint16_t handle);
int registeredInstrumentCount();
int allocatedBlockCount();

// Drops every instrument and frees every block: the sound system is being closed.
void releaseInstrumentsAndBlocks();

}  // namespace qf
