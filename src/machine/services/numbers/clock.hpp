// The clock: the time of day as seconds, a single, from the platform's readings.
#pragma once

#include "platform/time_of_day.hpp"
#include "services/numbers/single.hpp"

namespace velumo {

class Platform;

// The clock keeps no state; it asks the platform for each reading.
struct Clock {
  Platform* platform = nullptr;
};

// Seconds since midnight: N / 100 rounded to a single, with N the reading in hundredths.
Single clock_seconds(Clock& clock);
Single seconds_of(TimeOfDay time);

}  // namespace velumo
