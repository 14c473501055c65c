/*
 * Sets signal actions through sigaction; the scoped form keeps each signal number beside the
 * action it replaced, and count_ tells the destructor how many to put back.
 */
#include "host/process/signal_action.hpp"

#include <cassert>

namespace velumo {

void set_signal_action(int signal_number, SignalHandler handler, int flags,
                       struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal_number, &action, previous);
}

ScopedSignalAction::ScopedSignalAction(std::initializer_list<int> signals, SignalHandler handler,
                                       int flags) {
  assert(signals.size() <= SIGNALS_MAX);
  for (const int signal_number : signals) {
    // Where NDEBUG drops the assert, a ninth signal keeps its present action instead of being
    // written past the arrays.
    if (count_ == SIGNALS_MAX) break;
    signals_[count_] = signal_number;
    set_signal_action(signal_number, handler, flags, &previous_[count_]);
    ++count_;
  }
}

ScopedSignalAction::~ScopedSignalAction() {
  // In the reverse order, so that a signal given twice ends with what it had first.
  while (count_ > 0) {
    --count_;
    sigaction(signals_[count_], &previous_[count_], nullptr);
  }
}

}  // namespace velumo
