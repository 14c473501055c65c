// Where the host reads real time: the steady clock in a run, a clock the test moves by hand in the
// tests of pacing, so that what the timeline does at each real moment can be checked exactly.
#pragma once

#include <chrono>

namespace velumo {

class RealClock {
 public:
  using time_point = std::chrono::steady_clock::time_point;
  virtual ~RealClock() = default;
  virtual time_point now() const = 0;
};

class SteadyClock final : public RealClock {
 public:
  time_point now() const override { return std::chrono::steady_clock::now(); }
};

}  // namespace velumo
