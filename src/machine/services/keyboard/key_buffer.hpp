// The keyboard buffer: key presses wait here, in the order typed, until a poll takes them.
#pragma once

#include <array>
#include <cstddef>

#include "services/keyboard/key_press.hpp"

namespace velumo {

// Holds at most 16 presses, as the machine's own buffer did; presses beyond that are lost.
class KeyBuffer {
 public:
  static constexpr std::size_t CAPACITY = 16;

  // False when the buffer was full and the press was lost.
  bool push(const KeyPress& press);
  bool pop(KeyPress& press);
  void clear() { size_ = 0; }
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  // The i-th waiting press, oldest first.
  const KeyPress& at(std::size_t i) const { return presses_[(first_ + i) % CAPACITY]; }

 private:
  std::array<KeyPress, CAPACITY> presses_{};
  std::size_t first_ = 0;
  std::size_t size_ = 0;
};

}  // namespace velumo
