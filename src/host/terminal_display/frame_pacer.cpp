/*
 * Spaces frames by an interval and by rest in proportion to work.
 */
#include "host/terminal_display/frame_pacer.hpp"

#include <time.h>

#include <algorithm>

namespace velumo {

void FramePacer::sent(Clock::time_point start, Clock::time_point end, Clock::duration work) {
  // The later bound wins: with rest_per_busy_ 3, 10 ms of work puts next_ at least 30 ms past end.
  next_ = std::max(start + interval_, end + rest_per_busy_ * work);
  sent_any_ = true;
}

FramePacer::Clock::duration thread_processor_time() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::duration_cast<FramePacer::Clock::duration>(
      std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
}

}  // namespace velumo
