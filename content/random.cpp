// The show's one random generator, never reseeded.
#include "content/random.h"

namespace qf {

namespace {
uint32_t state = RANDOM_SEED;
uint64_t draws;
}  // namespace

int32_t nextRandom() {
    state = state * RANDOM_MULTIPLIER + 1;
    draws++;
    return static_cast<int32_t>((state >> 16) & 0x7FFF);
}

uint32_t randomState() { return state; }
uint64_t randomDrawCount() { return draws; }

void resetRandom() {
    state = RANDOM_SEED;
    draws = 0;
}

}  // namespace qf
