// The random source: a 24-bit linear congruential generator, reseeded from the clock.
#pragma once

#include <cstdint>

#include "services/numbers/clock.hpp"
#include "services/numbers/single.hpp"

namespace velumo {

class Platform;

// random_state: 0..2^24-1. It is 327680 when the program starts and changes only through
// random_unit and reseed_from_clock.
struct RandomSource {
  static constexpr std::uint32_t START_STATE = 0x050000;
  static constexpr std::uint32_t MULTIPLIER = 0xFD43FD;
  static constexpr std::uint32_t INCREMENT = 0xC39EC3;
  static constexpr std::uint32_t STATE_MASK = 0xFFFFFF;

  std::uint32_t random_state = START_STATE;
  Platform* platform = nullptr;  // charged for every draw
};

// Advances the state one step and gives state / 2^24, which is exact in a single: [0, 1 - 2^-24].
Single random_unit(RandomSource& source);
// The same step without any charge to the timeline; for tests and counts over all states.
Single next_random_unit(std::uint32_t& state);

// Replaces the top 16 bits of the state with bits taken from the clock reading; the low 8 bits
// carry over from the previous cycle's last draw.
void reseed_from_clock(RandomSource& source, Clock& clock);

}  // namespace velumo
