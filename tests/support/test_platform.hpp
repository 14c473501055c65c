// A platform for service tests: no time passes, no host, keys and clock readings from the test.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "services/keyboard/key_buffer.hpp"

namespace velumo::testing {

class TestPlatform : public Platform {
 public:
  std::vector<TimeOfDay> clock_readings;  // given in order; the last one repeats
  std::deque<int> input_bytes;            // redirected standard input; empty = its end
  std::deque<KeyPress> pending_keys;      // moved into the buffer when keys are gathered
  std::string standard_output;
  int bells = 0;

  TimeOfDay time_of_day() override;
  void ring_bell() override { ++bells; }
  int read_input_byte() override;
  void gather_keys(KeyBuffer& buffer) override;
  bool wait_for_key(KeyBuffer& buffer) override;
  void write_standard_output(std::string_view bytes) override { standard_output += bytes; }

 protected:
  void on_deadline() override {}

 private:
  std::size_t next_reading_ = 0;
};

}  // namespace velumo::testing
