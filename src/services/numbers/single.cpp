#include "services/numbers/single.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "services/runtime/run_time_error.hpp"

namespace velumo {

namespace {

constexpr float SMALLEST_NORMAL = std::numeric_limits<float>::min();  // 2^-126
constexpr float LARGEST_FINITE = std::numeric_limits<float>::max();   // 2^128 - 2^104
// From this magnitude on every single is a whole number.
constexpr float FIRST_WHOLE_ONLY = 0x1p23f;

// The hardware has already rounded `r` once, to nearest with ties to even; what is left is to
// keep the number model closed: no infinity, no not-a-number, no subnormal, no -0.
inline Single settle(float r) {
  const float magnitude = std::fabs(r);
  // Written as "not within" so that a not-a-number fails the test as well.
  if (!(magnitude <= LARGEST_FINITE)) [[unlikely]] {
    raise_error(ERROR_OVERFLOW, sites::numbers);
  }
  // One test covers both zeros and every subnormal: all of them become +0.
  if (magnitude < SMALLEST_NORMAL) return Single{0.0f};
  return Single{r};
}

// The nearest whole number, ties to even, for |x| < 2^23. Adding 2^23 moves x to where the
// spacing of singles is exactly 1, so the hardware's own round-to-nearest-even does the work, and
// since 2^23 is even the parity of the sum is the parity of the result. Subtracting it back is
// exact. This keeps the conversion free of library calls and of the rounding-mode state.
inline float nearest_whole(float x) {
  if (x >= 0.0f) return (x + FIRST_WHOLE_ONLY) - FIRST_WHOLE_ONLY;
  return (x - FIRST_WHOLE_ONLY) + FIRST_WHOLE_ONLY;
}

}  // namespace

Single add_single(Single a, Single b) {
  return settle(a.value + b.value);
}

// A zero operand gives a zero product whose sign the settling turns into +0.
Single multiply_single(Single a, Single b) {
  return settle(a.value * b.value);
}

// The language's comparison is exact and already treats +0 and -0 as equal.
Ordering compare_single(Single a, Single b) {
  if (a.value < b.value) return Ordering::less;
  if (a.value == b.value) return Ordering::equal;
  return Ordering::greater;
}

Single floor_single(Single x) {
  if (!(std::fabs(x.value) < FIRST_WHOLE_ONLY)) return x;
  // Below 2^23 the value fits an int32, and the cut toward zero is one conversion each way. The
  // way back from an integer gives +0 for a cut to zero, never -0.
  float whole = static_cast<float>(static_cast<std::int32_t>(x.value));
  if (whole > x.value) whole -= 1.0f;
  return Single{whole};
}

std::int16_t round_to_int16(Single x) {
  // The widest singles that still round into range: -32768.5 ties to the even -32768, while
  // 32767.5 ties to 32768.
  if (!(x.value >= -32768.5f && x.value < 32767.5f)) [[unlikely]] {
    raise_error(ERROR_OVERFLOW, sites::numbers);
  }
  return static_cast<std::int16_t>(nearest_whole(x.value));
}

std::int32_t round_to_int32(Single x) {
  // Singles this large are whole, so the range is the plain one: -2^31 itself is still in, and
  // the next single below it and the first one at 2^31 are not.
  if (!(x.value >= -0x1p31f && x.value < 0x1p31f)) [[unlikely]] {
    raise_error(ERROR_OVERFLOW, sites::numbers);
  }
  if (std::fabs(x.value) >= FIRST_WHOLE_ONLY) return static_cast<std::int32_t>(x.value);
  return static_cast<std::int32_t>(nearest_whole(x.value));
}

// The conversion rounds once, straight from the double; going through any other width would
// round twice. An infinite or not-a-number double stays so and is caught as an overflow.
Single narrow_to_single(double d) {
  return settle(static_cast<float>(d));
}

double widen_to_double(Single x) {
  const double d = x.value;
  return d == 0.0 ? 0.0 : d;
}

Single single_from_bits(std::uint32_t bits) {
  return Single{std::bit_cast<float>(bits)};
}

std::uint32_t bits_of(Single x) {
  return std::bit_cast<std::uint32_t>(x.value);
}

}  // namespace velumo
