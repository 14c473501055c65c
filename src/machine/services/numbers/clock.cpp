#include "services/numbers/clock.hpp"

#include "platform/platform.hpp"

namespace velumo {

Single seconds_of(TimeOfDay time) {
  const int hundredths =
      ((time.hours * 60 + time.minutes) * 60 + time.seconds) * 100 + time.hundredths;
  // Both operands are exact singles (a day has fewer than 2^24 hundredths), and a binary32
  // division of exact operands is correctly rounded: the one rounding the reading may have.
  // Dividing in double and then narrowing would round twice.
  return Single{static_cast<float>(hundredths) / 100.0f};
}

Single clock_seconds(Clock& clock) {
  clock.platform->charge(Cost::clock_reading);
  return seconds_of(clock.platform->time_of_day());
}

}  // namespace velumo
