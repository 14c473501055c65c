// The time of day, as the machine's clock gives it: whole hundredths of a second since midnight.
// The platform reads it; the clock service turns it into seconds.
#pragma once

namespace velumo {

struct TimeOfDay {
  int hours = 0;       // 0..23
  int minutes = 0;     // 0..59
  int seconds = 0;     // 0..59
  int hundredths = 0;  // 0..99
};

}  // namespace velumo
