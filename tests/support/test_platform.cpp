/*
 * Plays back clock readings, input bytes and keys that a test has queued beforehand, without ever
 * waiting for more.
 */
#include "support/test_platform.hpp"

namespace velumo::testing {

TimeOfDay TestPlatform::time_of_day() {
  if (clock_readings.empty()) return {};
  const TimeOfDay reading = clock_readings[next_reading_];
  if (next_reading_ + 1 < clock_readings.size()) ++next_reading_;
  return reading;
}

int TestPlatform::read_input_byte() {
  if (input_bytes.empty()) return -1;
  const int byte = input_bytes.front();
  input_bytes.pop_front();
  return byte;
}

void TestPlatform::gather_keys(KeyBuffer& buffer) {
  while (!pending_keys.empty()) {
    buffer.push(pending_keys.front());
    pending_keys.pop_front();
  }
}

bool TestPlatform::wait_for_key(KeyBuffer& buffer) {
  // Pending keys come first, so false means that neither the queue nor the buffer held a key.
  gather_keys(buffer);
  return !buffer.empty();
}

}  // namespace velumo::testing
