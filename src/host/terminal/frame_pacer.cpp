#include "host/terminal/frame_pacer.hpp"

#include <time.h>

#include <algorithm>

namespace velumo {

void FramePacer::sent(Clock::time_point start, Clock::time_point end, Clock::duration work) {
  // The interval runs from when the frame was due, not from when it was looked at: frames are
  // looked at only as often as the platform ticks, each a varying little after its tick, and an
  // interval counted from the look would often end just after the tick two on and wait for a
  // third. For the same reason a frame may go a little before it is due.
  const bool kept_cadence = sent_any_ && start < due_ + interval_;
  due_ = (kept_cadence ? due_ : start) + interval_;
  earliest_ = std::max(due_ - interval_ / 8, end + rest_per_busy_ * work);
  sent_any_ = true;
}

FramePacer::Clock::duration thread_processor_time() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::duration_cast<FramePacer::Clock::duration>(
      std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
}

}  // namespace velumo
