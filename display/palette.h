// palette.h: the colours the cube's indices show as, and the BlendTable that mixes them.
#pragma once

#include <cstdint>

namespace qf {

constexpr int PALETTE_BYTES = 768;
extern uint8_t Palette[PALETTE_BYTES];  // 8-bit red, green, blue per entry; 252..255 stay 0

// Entries 0..251 from the component levels SinTable[10·n]·4.
void fillPalette();
// All 268 rows of the BlendTable: mix, dim, unchanged, brighten.
void fillBlendTable();

void resetPalette();

}  // namespace qf
