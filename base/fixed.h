// fixed.h: 16.16 fixed point and the 32-bit wrap-around rules of the drawing code.
//
// The show's arithmetic was written for a machine where a signed 32-bit product simply
// keeps its low 32 bits. In C++ signed overflow is undefined, so every product or sum that
// may wrap goes through these helpers; right shifts of signed values are arithmetic and
// narrowing conversions are modular (both guaranteed since C++20).
#pragma once

#include <cmath>
#include <cstdint>

namespace qf {

using fixed16_t = int32_t;  // 16.16: value × 65536

constexpr int FRACBITS = 16;
constexpr fixed16_t FRACUNIT = 1 << FRACBITS;

// Low 32 bits of a·b, as two's complement.
constexpr int32_t wrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
constexpr int32_t wrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t wrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
// Whole number to 16.16: v·65536 modulo 2^32, through unsigned arithmetic, so the high 16
// bits of v drop out as in a 32-bit shift left by 16 and nothing overflows.
constexpr fixed16_t toFixed(int32_t v) { return wrapMul(v, FRACUNIT); }

// Arithmetic shift right (rounds toward minus infinity).
constexpr int32_t sar(int32_t v, int s) { return v >> s; }

// 16-bit views of a value, keeping the low 16 bits.
constexpr int16_t wrap16(int32_t v) { return static_cast<int16_t>(v); }
constexpr uint16_t wrapU16(int32_t v) { return static_cast<uint16_t>(v); }

// Truncation toward zero to a signed 32-bit integer, wrapping modulo 2^32 beyond its range
// (out-of-range float-to-int conversion is undefined in C++; the show never needs it, but a
// slow or hostile clock must not turn into undefined behaviour).
inline int32_t truncToInt32(double v) {
    if (!(v == v)) return 0;  // NaN
    double t = std::trunc(v);
    if (t >= -2147483648.0 && t < 2147483648.0) return static_cast<int32_t>(t);
    double m = std::fmod(t, 4294967296.0);
    if (m < 0) m += 4294967296.0;
    return static_cast<int32_t>(static_cast<uint32_t>(m));
}

}  // namespace qf
