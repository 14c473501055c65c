// The signals a terminal display needs beyond the host's own: the terminal's size changing, and
// a crash, after which the terminal must not be left in raw mode on the alternate screen.
#pragma once

#include <csignal>
#include <optional>
#include <string_view>

#include "host/process/signal_action.hpp"
#include "host/terminal/raw_terminal.hpp"

namespace velumo {

// While it lives, SIGWINCH is noted; the display looks at the note when it next draws.
class ResizeWatch {
 public:
  ResizeWatch();
  ResizeWatch(const ResizeWatch&) = delete;
  ResizeWatch& operator=(const ResizeWatch&) = delete;

  // Whether the size changed since the last call.
  bool take();

 private:
  ScopedSignalAction watch_;
};

// While it lives, a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS) first gives the
// terminal back: its modes through `raw`, then `reset` (at most RESET_BYTES_MAX bytes) written to
// `output_fd`. The signal is then raised again with its default action, so that the process
// still ends as the crash would have ended it, core dump and all. Only one may live at a time.
class CrashRestoration {
 public:
  static constexpr std::size_t RESET_BYTES_MAX = 128;

  CrashRestoration(const RawTerminal& raw, int output_fd, std::string_view reset);
  ~CrashRestoration();
  CrashRestoration(const CrashRestoration&) = delete;
  CrashRestoration& operator=(const CrashRestoration&) = delete;

 private:
  stack_t previous_stack_{};
  bool own_stack_ = false;
  // Set once the stack is there, and undone before the stack goes.
  std::optional<ScopedSignalAction> crash_;
};

}  // namespace velumo
