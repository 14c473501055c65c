// When the next frame may go to the terminal.
//
// Frames are sent at most at a fixed rate, and the processor time a frame took (turning it into
// symbols or pixels, and handing its bytes to the terminal) is followed by a rest some times as
// long (three by default). So the terminal display takes no more than a quarter of one core,
// whatever the machine: a slow one gets fewer frames instead of falling behind. Time spent
// waiting for the terminal to take the bytes is no work of this process: a terminal that reads
// its link in bursts (a multiplexer) holds a write for a while, and resting for that too would
// show it far fewer frames than it can take.
#pragma once

#include <chrono>

namespace velumo {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  FramePacer(Clock::duration interval, int rest_per_busy)
      : interval_(interval), rest_per_busy_(rest_per_busy) {}

  // Whether a frame may be sent at `now`.
  bool due(Clock::time_point now) const { return !sent_any_ || now >= earliest_; }
  // A frame was made and written from `start` to `end`, taking `work` of the processor. The
  // next one is due an interval after this one was due, or after `start` when the frames have
  // fallen behind, and may go a little before that.
  void sent(Clock::time_point start, Clock::time_point end, Clock::duration work);

 private:
  Clock::duration interval_;
  int rest_per_busy_;
  bool sent_any_ = false;
  Clock::time_point due_{};       // when the next frame is due
  Clock::time_point earliest_{};  // when it may go
};

// The processor time this thread has taken so far, for a frame's work.
FramePacer::Clock::duration thread_processor_time();

}  // namespace velumo
