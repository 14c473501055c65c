// Single-precision numbers: every numeric value of the display program is one of these.
//
// Each operation rounds its exact result once to the nearest single (ties to even) before the
// next operation sees it. No infinity, not-a-number or subnormal value ever exists: an overflow is
// run-time error 6, a result below 2^-126 in magnitude is +0, and every zero is +0.
//
// The arithmetic is defined here, inline: the display program makes a dozen of these steps for
// every figure and every message pass, and a call for each would cost more than the step. Only
// what a normal run hardly ever meets (an overflow, a zero or subnormal result) is out of line.
// Inlining changes no result: the project builds with -ffp-contract=off, so no two steps are ever
// fused into one rounding.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "services/numbers/bit_cast.hpp"

namespace velumo {

// A binary32 value. Wrapped so that the display program cannot use the language's own operators
// on it by accident: every step must go through the operations below.
struct Single {
  float value = 0.0f;
  constexpr Single() = default;
  constexpr explicit Single(float v) : value(v) {}
};

enum class Ordering { less, equal, greater };

// add_single, multiply_single, compare_single, floor_single, round_to_int16 and round_to_int32
// follow below, inline.
Single narrow_to_single(double d);
double widen_to_double(Single x);

// The single with exactly the given bit pattern, and back (for dumps, tests and the reseed).
Single single_from_bits(std::uint32_t bits);
std::uint32_t bits_of(Single x);

namespace single_detail {

// Run-time error 6 at the numbers' site; kept out of line so that the steps stay small.
[[noreturn, gnu::cold]] void raise_overflow();

inline constexpr float SMALLEST_NORMAL = std::numeric_limits<float>::min();  // 2^-126
inline constexpr float LARGEST_FINITE = std::numeric_limits<float>::max();   // 2^128 - 2^104
// From this magnitude on every single is a whole number.
inline constexpr float FIRST_WHOLE_ONLY = 0x1p23f;

// Run-time error 6 unless x is -2^31, the one single that converts to INT32_MIN honestly; out
// of line, so that the test of the single is only made after such a conversion.
[[gnu::cold]] void check_lowest_int32(float x);

// settle for a result that is not a normal single: zero, subnormal, infinite or not a number.
[[gnu::cold]] Single settle_abnormal(float r);

// The hardware has already rounded `r` once, to nearest with ties to even; what is left is to
// keep the number model closed: no infinity, no not-a-number, no subnormal, no -0. Nearly every
// sum and product the display program makes is a normal single other than zero, so the test for
// that is all the inline part does.
inline Single settle(float r) {
  // A normal single has a biased exponent from 1 to 254. Doubling the bit pattern drops the
  // sign, and the exponent then starts at bit 24: one subtraction and one unsigned comparison
  // test both ends, zero and subnormals below, infinities and not-a-numbers above.
  constexpr std::uint32_t LOWEST_NORMAL_DOUBLED = 0x01000000;
  constexpr std::uint32_t NORMAL_SPAN_DOUBLED = 0xFE000000;  // exponents 1..254, doubled
  if ((bit_cast<std::uint32_t>(r) << 1) - LOWEST_NORMAL_DOUBLED < NORMAL_SPAN_DOUBLED) [[likely]] {
    return Single{r};
  }
  return settle_abnormal(r);
}

// The nearest whole number, ties to even, for x in the range of an int32. Where the processor
// converts in its rounding mode (x86-64: cvtss2si), that is one instruction: the mode is the
// default round-to-nearest-even, which nothing in this process changes. Elsewhere, adding 2^23
// moves x to where the spacing of singles is exactly 1, so the hardware's own round-to-nearest-
// even does the work, and since 2^23 is even the parity of the sum is the parity of the result;
// subtracting it back is exact, and from 2^23 on every single is whole already.
inline std::int32_t nearest_int_by_sum(float x) {
  if (!(std::fabs(x) < FIRST_WHOLE_ONLY)) return static_cast<std::int32_t>(x);
  if (x >= 0.0f) return static_cast<std::int32_t>((x + FIRST_WHOLE_ONLY) - FIRST_WHOLE_ONLY);
  return static_cast<std::int32_t>((x - FIRST_WHOLE_ONLY) + FIRST_WHOLE_ONLY);
}

inline std::int32_t nearest_int(float x) {
#if defined(__SSE2__)
  return _mm_cvtss_si32(_mm_set_ss(x));
#else
  return nearest_int_by_sum(x);
#endif
}

}  // namespace single_detail

inline Single add_single(Single a, Single b) {
  return single_detail::settle(a.value + b.value);
}

// A zero operand gives a zero product whose sign the settling turns into +0.
inline Single multiply_single(Single a, Single b) {
  return single_detail::settle(a.value * b.value);
}

// The language's comparison is exact and already treats +0 and -0 as equal.
inline Ordering compare_single(Single a, Single b) {
  if (a.value < b.value) return Ordering::less;
  if (a.value == b.value) return Ordering::equal;
  return Ordering::greater;
}

inline Single floor_single(Single x) {
  // Below 2^23 the value fits an int32, and the cut toward zero is one conversion each way; for
  // a value that is not negative it is the floor. A non-negative single orders as its bit pattern
  // does and a negative one has the sign bit set, so one unsigned comparison finds the values the
  // display program floors nearly always. The way back from an integer gives +0 for a cut to
  // zero, never -0.
  constexpr auto WHOLE_ONLY_BITS = bit_cast<std::uint32_t>(single_detail::FIRST_WHOLE_ONLY);
  if (bit_cast<std::uint32_t>(x.value) < WHOLE_ONLY_BITS) [[likely]] {
    return Single{static_cast<float>(static_cast<std::int32_t>(x.value))};
  }
  if (!(std::fabs(x.value) < single_detail::FIRST_WHOLE_ONLY)) return x;
  float whole = static_cast<float>(static_cast<std::int32_t>(x.value));
  if (whole > x.value) whole -= 1.0f;
  return Single{whole};
}

// On x86-64 the conversion itself finds an overflow: it gives the nearest int32, ties to even,
// or INT32_MIN for a single beyond the int32 range or a not-a-number. A result outside the
// target's range is then the overflow, with no test of the single before it.
inline std::int16_t round_to_int16(Single x) {
#if defined(__SSE2__)
  const std::int32_t whole = single_detail::nearest_int(x.value);
  if (static_cast<std::uint32_t>(whole) + 32768u > 65535u) [[unlikely]] {
    single_detail::raise_overflow();
  }
  return static_cast<std::int16_t>(whole);
#else
  // The widest singles that still round into range: -32768.5 ties to the even -32768, while
  // 32767.5 ties to 32768.
  if (!(x.value >= -32768.5f && x.value < 32767.5f)) [[unlikely]] {
    single_detail::raise_overflow();
  }
  return static_cast<std::int16_t>(single_detail::nearest_int(x.value));
#endif
}

inline std::int32_t round_to_int32(Single x) {
#if defined(__SSE2__)
  // INT32_MIN is also the honest result for -2^31 itself.
  const std::int32_t whole = single_detail::nearest_int(x.value);
  if (whole == std::numeric_limits<std::int32_t>::min()) [[unlikely]] {
    single_detail::check_lowest_int32(x.value);
  }
  return whole;
#else
  // Singles this large are whole, so the range is the plain one: -2^31 itself is still in, and
  // the next single below it and the first one at 2^31 are not.
  if (!(x.value >= -0x1p31f && x.value < 0x1p31f)) [[unlikely]] {
    single_detail::raise_overflow();
  }
  return single_detail::nearest_int(x.value);
#endif
}

}  // namespace velumo
