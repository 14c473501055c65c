#include "services/numbers/random_source.hpp"

#include <cstdint>

#include "platform/platform.hpp"
#include "services/numbers/bit_cast.hpp"

namespace velumo {

void reseed_from_clock(RandomSource& source, Clock& clock) {
  const Single t = clock_seconds(clock);
  const auto pattern = bit_cast<std::uint64_t>(widen_to_double(t));
  const auto w = static_cast<std::uint32_t>(((pattern >> 32) ^ (pattern >> 48)) & 0xFFFF);
  // The clock has only 16 bits to give. The low 8 bits are not cleared but kept as the previous
  // cycle's last draw left them, as the machine's own reseed did: every figure of a cycle follows
  // from the state, so clearing them would draw other pictures from the same clock readings.
  source.random_state = (w << 8) | (source.random_state & 0xFF);
}

}  // namespace velumo
