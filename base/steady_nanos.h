// steady_nanos.h: a monotonic reading in nanoseconds, for the watchdogs that tell a stalled
// sound output from a slow one, and the nanoseconds of a second, their one home.
#pragma once

#include <chrono>
#include <cstdint>

namespace qf {

constexpr int64_t NANOS_PER_SECOND = 1'000'000'000;

inline int64_t steadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace qf
