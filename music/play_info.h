// play_info.h: the player's 20-byte status record; the show reads position and row only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qf {

struct PlayInfo {
    uint8_t reserved0[8];
    uint16_t position;  // offset 8: index into the order list
    uint8_t reserved1[2];
    uint16_t row;  // offset 12: 0..63 in the pattern
    uint8_t reserved2[6];
};
static_assert(sizeof(PlayInfo) == 20);
static_assert(offsetof(PlayInfo, position) == 8);
static_assert(offsetof(PlayInfo, row) == 12);

}  // namespace qf
