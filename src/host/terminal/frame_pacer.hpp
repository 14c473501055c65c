// When the next frame may go to the terminal.
//
// Frames are sent at most at a fixed rate, and the time a frame took (turning it into symbols or
// pixels, and writing it to a terminal whose link may take the bytes only slowly) is followed by
// a rest some times as long (three by default). So the terminal display takes no more than a
// quarter of one core or of the link, whatever the machine and the link: a slow one gets fewer
// frames instead of falling behind, and keys still get through the other way.
#pragma once

#include <chrono>

namespace velumo {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  FramePacer(Clock::duration interval, int rest_per_busy)
      : interval_(interval), rest_per_busy_(rest_per_busy) {}

  // Whether a frame may be sent at `now`.
  bool due(Clock::time_point now) const { return !sent_any_ || now >= next_; }
  // A frame was made and written from `start` to `end`.
  void sent(Clock::time_point start, Clock::time_point end);

 private:
  Clock::duration interval_;
  int rest_per_busy_;
  bool sent_any_ = false;
  Clock::time_point next_{};
};

}  // namespace velumo
