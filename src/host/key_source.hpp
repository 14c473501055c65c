// Where key presses come from: the terminal in raw mode, a window's events.
#pragma once

#include "services/keyboard/key_buffer.hpp"

namespace velumo {

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Moves presses that have arrived into the buffer, without waiting; presses beyond its capacity
  // are lost. A source that is more than keys (a window) follows its other events here too.
  virtual void gather_keys(KeyBuffer& buffer) = 0;
  // Whether a key can ever arrive from here.
  virtual bool can_deliver_keys() const { return true; }
  // Waits up to the given time for input to arrive.
  virtual void wait(int timeout_ms) = 0;
};

}  // namespace velumo
