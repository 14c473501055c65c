// Single-precision numbers: every numeric value of the display program is one of these.
//
// Each operation rounds its exact result once to the nearest single (ties to even) before the
// next operation sees it. No infinity, not-a-number or subnormal value ever exists: an overflow is
// run-time error 6, a result below 2^-126 in magnitude is +0, and every zero is +0.
#pragma once

#include <cstdint>

namespace velumo {

// A binary32 value. Wrapped so that the display program cannot use the language's own operators
// on it by accident: every step must go through the operations below.
struct Single {
  float value = 0.0f;
  constexpr Single() = default;
  constexpr explicit Single(float v) : value(v) {}
};

enum class Ordering { less, equal, greater };

Single add_single(Single a, Single b);
Single multiply_single(Single a, Single b);
Ordering compare_single(Single a, Single b);
Single floor_single(Single x);
std::int16_t round_to_int16(Single x);
std::int32_t round_to_int32(Single x);
Single narrow_to_single(double d);
double widen_to_double(Single x);

// The single with exactly the given bit pattern, and back (for dumps, tests and the reseed).
Single single_from_bits(std::uint32_t bits);
std::uint32_t bits_of(Single x);

}  // namespace velumo
