// dac.h: the VGA DAC as a port pair, shared by every platform.
#pragma once

#include <cstdint>

namespace qf {

constexpr int DAC_ENTRIES = 256;
constexpr int DAC_BYTES = 3 * DAC_ENTRIES;

struct Dac {
    uint8_t entries[DAC_BYTES];  // 6-bit red, green, blue per entry
    int writeIndex;              // entry being written
    int component;               // 0 red, 1 green, 2 blue
};

void dacReset(Dac& dac);
void dacWriteIndex(Dac& dac, uint8_t index);
void dacWriteData(Dac& dac, uint8_t value);

// What a 6-bit DAC component looks like on an 8-bit screen: the VGA's own bit replication.
constexpr uint8_t dacTo8Bit(uint8_t c) { return static_cast<uint8_t>((c << 2) | (c >> 4)); }

}  // namespace qf
