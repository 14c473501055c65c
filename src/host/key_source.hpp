// Somewhere key presses come from, outside a window: the terminal in raw mode.
#pragma once

#include "services/keyboard/key_buffer.hpp"

namespace velumo {

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Moves presses that have arrived into the buffer, without waiting.
  virtual void pump(KeyBuffer& buffer) = 0;
  // Waits up to the given time for input.
  virtual void wait(int timeout_ms) = 0;
};

}  // namespace velumo
