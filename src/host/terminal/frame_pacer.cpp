#include "host/terminal/frame_pacer.hpp"

#include <algorithm>

namespace velumo {

void FramePacer::sent(Clock::time_point start, Clock::time_point end) {
  next_ = std::max(start + interval_, end + rest_per_busy_ * (end - start));
  sent_any_ = true;
}

}  // namespace velumo
