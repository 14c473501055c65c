// The one writer to the terminal: every byte the terminal display sends goes through it.
//
// A terminal that takes no bytes (a pseudo-terminal whose other end is not read, a link that has
// stalled) would hold a plain blocking write for ever, and with it the end a signal asked for.
// So the writer writes without blocking, on a description of the terminal of its own (the
// shell's stays as it was), waits for the terminal between writes, and looks at the stop request
// whenever a wait ends. While the run goes on it waits as long as the terminal takes; once an
// end is asked for, a terminal that has taken nothing for STALL_LIMIT is given up, and what is
// still to be written is dropped, so that the end sequence always runs to its end.
#pragma once

#include <chrono>
#include <string_view>

namespace velumo {

class TerminalWriter {
 public:
  static constexpr std::chrono::milliseconds STALL_LIMIT{500};

  // Writes to the terminal on `fd` (which stays the caller's).
  explicit TerminalWriter(int fd);
  ~TerminalWriter();
  TerminalWriter(const TerminalWriter&) = delete;
  TerminalWriter& operator=(const TerminalWriter&) = delete;

  // Writes all of `bytes`, or as much as the terminal takes before it went away or was given up;
  // true when all of them went.
  bool write(std::string_view bytes);

  // A descriptor that never blocks on a write, for a crash handler's last words; the caller's
  // descriptor when no description of its own could be had.
  int descriptor() const { return fd_; }

 private:
  // Waits until the terminal takes bytes again; false when it is given up.
  bool wait_for_room();

  int fd_;
  bool own_ = false;  // fd_ is a non-blocking description opened here
  bool given_up_ = false;
};

}  // namespace velumo
