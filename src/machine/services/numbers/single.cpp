#include "services/numbers/single.hpp"

#include <cmath>
#include <cstdint>

#include "platform/run_time_error.hpp"
#include "services/numbers/bit_cast.hpp"

namespace velumo {

namespace single_detail {

void raise_overflow() {
  raise_error(ERROR_OVERFLOW, sites::numbers);
}

void check_lowest_int32(float x) {
  if (x != -0x1p31f) raise_overflow();
}

Single settle_abnormal(float r) {
  // Written as "not within" so that a not-a-number fails the test as well.
  if (!(std::fabs(r) <= LARGEST_FINITE)) raise_overflow();
  // Both zeros and every subnormal become +0.
  return Single{0.0f};
}

}  // namespace single_detail

// The conversion rounds once, straight from the double; going through any other width would
// round twice. An infinite or not-a-number double stays so and is caught as an overflow.
Single narrow_to_single(double d) {
  return single_detail::settle(static_cast<float>(d));
}

double widen_to_double(Single x) {
  const double d = x.value;
  return d == 0.0 ? 0.0 : d;
}

Single single_from_bits(std::uint32_t bits) {
  return Single{bit_cast<float>(bits)};
}

std::uint32_t bits_of(Single x) {
  return bit_cast<std::uint32_t>(x.value);
}

}  // namespace velumo
