// random.h: the show's one random generator. Never reseeded: every picture depends on the
// exact number and order of draws.
#pragma once

#include <cstdint>

namespace qf {

constexpr uint32_t RANDOM_SEED = 1;
constexpr uint32_t RANDOM_MULTIPLIER = 22695477;

// nextRandom() returns 0..RANDOM_RANGE - 1.
constexpr int RANDOM_RANGE = 32768;

// state = state·22695477 + 1 (mod 2^32); returns (state >> 16) & 0x7FFF, 0..32767.
int32_t nextRandom();

uint32_t randomState();      // the generator's 32-bit state
uint64_t randomDrawCount();  // draws since program start
void resetRandom();          // back to the program-start state

// The generator as it is, to be put back later: a show that starts again draws its pictures
// from the same numbers as the first time.
struct RandomSnapshot {
    uint32_t state;
    uint64_t draws;
};
RandomSnapshot saveRandom();
void restoreRandom(const RandomSnapshot& snapshot);

}  // namespace qf
