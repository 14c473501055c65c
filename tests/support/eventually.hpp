// Waiting for something a process does in its own time: looked at again and again until it holds.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace velumo::testing {

// Looks until the condition holds or the limit has passed, every `every`; the limit only bounds a
// broken run. The condition is looked at once more at the limit.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::seconds limit = std::chrono::seconds(20),
                       std::chrono::milliseconds every = std::chrono::milliseconds(20)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(every);
  }
  return condition();
}

}  // namespace velumo::testing
