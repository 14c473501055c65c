/*
 * Blocks the calling thread until a steady-clock moment, on a one-shot kernel timer made once at
 * construction, with the standard library's sleep as fallback when the timer is missing or cannot
 * be set.
 */
#include "host/win32/win32_pacer.hpp"

// after windows.h, which it needs
#include <mmsystem.h>

#include <thread>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace velumo {

Win32Pacer::Win32Pacer() {
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                  TIMER_ALL_ACCESS);
  if (timer_) return;
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  // Noted only when granted, because each successful timeBeginPeriod needs one matching
  // timeEndPeriod.
  fine_clock_asked_ = timeBeginPeriod(1) == TIMERR_NOERROR;
}

Win32Pacer::~Win32Pacer() {
  if (timer_) CloseHandle(timer_);
  if (fine_clock_asked_) timeEndPeriod(1);
}

void Win32Pacer::sleep_until(std::chrono::steady_clock::time_point due) {
  const auto left = due - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero()) return;
  // Negative: a time from now, in 100 ns units.
  LARGE_INTEGER when{};
  // With 2.5 ms left this is 2500000 / 100, so -25000; under 100 ns the division gives 0, which
  // would no longer be a relative time, hence the minimum of 1.
  when.QuadPart = -std::max<LONGLONG>(
      1, std::chrono::duration_cast<std::chrono::nanoseconds>(left).count() / 100);
  if (timer_ && SetWaitableTimer(timer_, &when, 0, nullptr, nullptr, FALSE)) {
    WaitForSingleObject(timer_, INFINITE);
    return;
  }
  std::this_thread::sleep_until(due);
}

}  // namespace velumo
