// The time of day, as the machine's clock gives it: whole hundredths of a second since midnight.
#pragma once

#include "services/numbers/single.hpp"

namespace velumo {

class Platform;

struct TimeOfDay {
  int hours = 0;       // 0..23
  int minutes = 0;     // 0..59
  int seconds = 0;     // 0..59
  int hundredths = 0;  // 0..99
};

// The clock keeps no state; it asks the platform for each reading.
struct Clock {
  Platform* platform = nullptr;
};

// Seconds since midnight: N / 100 rounded to a single, with N the reading in hundredths.
Single clock_seconds(Clock& clock);
Single seconds_of(TimeOfDay time);

}  // namespace velumo
