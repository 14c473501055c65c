// The paced run's wait in the Win32 window: a high-resolution waitable timer, so that a frame's
// wait ends within a fraction of a millisecond of its moment instead of at the next tick of the
// system's 15.6 ms clock (where the system has no such timer, the clock is made to tick every
// millisecond for the run).
#pragma once

#include <windows.h>

#include <chrono>

namespace velumo {

class Win32Pacer {
 public:
  Win32Pacer();
  ~Win32Pacer();
  Win32Pacer(const Win32Pacer&) = delete;
  Win32Pacer& operator=(const Win32Pacer&) = delete;

  void sleep_until(std::chrono::steady_clock::time_point due);

 private:
  HANDLE timer_ = nullptr;
  bool fine_clock_asked_ = false;  // timeBeginPeriod(1), given back at the end
};

}  // namespace velumo
