/*
 * A ring buffer that refuses new presses when full, keeping the older ones.
 */
#include "services/keyboard/key_buffer.hpp"

namespace velumo {

bool KeyBuffer::push(const KeyPress& press) {
  if (size_ == CAPACITY) return false;
  // With first_ 14 and size_ 3: slot 1.
  presses_[(first_ + size_) % CAPACITY] = press;
  ++size_;
  return true;
}

bool KeyBuffer::pop(KeyPress& press) {
  if (size_ == 0) return false;
  press = presses_[first_];
  first_ = (first_ + 1) % CAPACITY;
  --size_;
  return true;
}

}  // namespace velumo
