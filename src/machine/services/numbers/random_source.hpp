// The random source: a 24-bit linear congruential generator, reseeded from the clock.
#pragma once

#include <cstdint>

#include "platform/platform.hpp"
#include "services/numbers/clock.hpp"
#include "services/numbers/single.hpp"

namespace velumo {

// random_state: 0..2^24-1. It is 327680 when the program starts and changes only through
// random_unit and reseed_from_clock.
struct RandomSource {
  static constexpr std::uint32_t START_STATE = 0x050000;
  static constexpr std::uint32_t MULTIPLIER = 0xFD43FD;
  static constexpr std::uint32_t INCREMENT = 0xC39EC3;
  static constexpr std::uint32_t STATE_MASK = 0xFFFFFF;

  std::uint32_t random_state = START_STATE;
  Platform* platform = nullptr;  // charged for every draw: set before the first
};

// The same step as random_unit without any charge to the timeline; for tests and counts over all
// states. Inline, as random_unit is: every figure and every message pass draws several times.
inline Single next_random_unit(std::uint32_t& state) {
  // The product can exceed 32 bits, but unsigned arithmetic wraps modulo 2^32, a multiple of the
  // generator's modulus 2^24, so the masked result is the same as with exact arithmetic.
  state = (state * RandomSource::MULTIPLIER + RandomSource::INCREMENT) & RandomSource::STATE_MASK;
  // A 24-bit integer is exact in a single, and so is its scaling by a power of two.
  return Single{static_cast<float>(state) * 0x1p-24f};
}

// Advances the state one step and gives state / 2^24, which is exact in a single: [0, 1 - 2^-24].
inline Single random_unit(RandomSource& source) {
  source.platform->charge(Cost::random_draw);
  return next_random_unit(source.random_state);
}

// Replaces the top 16 bits of the state with bits taken from the clock reading; the low 8 bits
// carry over from the previous cycle's last draw.
void reseed_from_clock(RandomSource& source, Clock& clock);

}  // namespace velumo
