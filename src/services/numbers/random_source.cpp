#include "services/numbers/random_source.hpp"

#include <bit>
#include <cstdint>

#include "services/runtime/platform.hpp"

namespace velumo {

Single next_random_unit(std::uint32_t& state) {
  // The product can exceed 32 bits, but unsigned arithmetic wraps modulo 2^32, a multiple of the
  // generator's modulus 2^24, so the masked result is the same as with exact arithmetic.
  state = (state * RandomSource::MULTIPLIER + RandomSource::INCREMENT) & RandomSource::STATE_MASK;
  // A 24-bit integer is exact in a single, and so is its scaling by a power of two.
  return Single{static_cast<float>(state) * 0x1p-24f};
}

Single random_unit(RandomSource& source) {
  if (source.platform != nullptr) source.platform->charge(Cost::random_draw);
  return next_random_unit(source.random_state);
}

void reseed_from_clock(RandomSource& source, Clock& clock) {
  const Single t = clock_seconds(clock);
  const auto pattern = std::bit_cast<std::uint64_t>(widen_to_double(t));
  const auto w = static_cast<std::uint32_t>(((pattern >> 32) ^ (pattern >> 48)) & 0xFFFF);
  // The clock has only 16 bits to give. The low 8 bits are not cleared but kept as the previous
  // cycle's last draw left them, as the machine's own reseed did: every figure of a cycle follows
  // from the state, so clearing them would draw other pictures from the same clock readings.
  source.random_state = (w << 8) | (source.random_state & 0xFF);
}

}  // namespace velumo
