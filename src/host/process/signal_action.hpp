// A signal's action set in one place: an empty mask, the flags given, and the action it replaced
// given back when that is asked for.
#pragma once

#include <csignal>
#include <cstddef>
#include <initializer_list>

namespace velumo {

using SignalHandler = void (*)(int);

// Sets `handler` (or SIG_DFL, SIG_IGN) for `signal_number` with `flags` (SA_RESTART, ...) and no
// signal blocked while it runs, for the rest of the process; `previous`, when given, receives
// the action it replaced.
void set_signal_action(int signal_number, SignalHandler handler, int flags,
                       struct sigaction* previous = nullptr);

// While it lives, `handler` is the action of each of the signals given; when it ends, each has
// back the action it had before. Whoever had the signals before (another part of the host, a
// library, the starter's SIG_IGN) gets them back as they were.
class ScopedSignalAction {
 public:
  static constexpr std::size_t SIGNALS_MAX = 8;

  ScopedSignalAction(std::initializer_list<int> signals, SignalHandler handler, int flags);
  ~ScopedSignalAction();
  ScopedSignalAction(const ScopedSignalAction&) = delete;
  ScopedSignalAction& operator=(const ScopedSignalAction&) = delete;

 private:
  int signals_[SIGNALS_MAX]{};
  struct sigaction previous_[SIGNALS_MAX] {};
  std::size_t count_ = 0;
};

}  // namespace velumo
