// The terminal in raw mode for as long as the machine's keyboard reads it.
//
// The machine's keyboard sees every key at once, echoes nothing and knows no interrupt or suspend
// key, so the terminal's line editing, echo, signal keys and flow control are all switched off.
// Output processing stays as it was: the screen is drawn with the terminal's own line ends.
#pragma once

#include <termios.h>

#include <cstddef>
#include <span>

namespace velumo {

class RawTerminal {
 public:
  // Raw mode on `fd` when it is a terminal whose modes can be set; otherwise nothing changes and
  // active() says so.
  explicit RawTerminal(int fd);
  ~RawTerminal();
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  bool active() const { return active_; }

  // Gives the saved modes back now. Async-signal-safe (one tcsetattr on a copy made before), so
  // a handler of a fatal signal may call it; the destructor gives them back once more, harmlessly.
  void restore_now() const noexcept;
  // Raw mode again, after the modes were given back for a while (a stop of the job).
  void resume() const noexcept;

 private:
  int fd_;
  bool active_ = false;
  termios saved_{};
  termios raw_{};
};

// Waits up to `timeout_ms` (negative: for ever) for input on `fd` and reads what is there,
// without waiting for more. Returns the number of bytes read; 0 when nothing came in time or a
// signal cut the wait short, so that the caller can look at why; -1 at the end of the input or on
// an error.
int read_waiting_input(int fd, int timeout_ms, std::span<char> buffer);

}  // namespace velumo
