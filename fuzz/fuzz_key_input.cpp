// poll_key on a redirected standard input, over any byte stream, until the stream's end ends the
// program. Every byte must come back in a key text, in order, except a lead byte left without its
// second byte at the very end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.hpp"
#include "platform/run_time_error.hpp"
#include "services/keyboard/keyboard.hpp"
#include "support/test_platform.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velumo;
  using fuzzing::require;
  testing::TestPlatform platform;
  platform.input_bytes.assign(data, data + size);
  Keyboard keyboard{&platform, {}, true};

  std::string keys;
  bool ended = false;
  // Each poll takes at least one byte, so the input runs out within size + 1 polls.
  for (std::size_t poll = 0; poll <= size && !ended; ++poll) {
    try {
      const Text key = poll_key(keyboard);
      require(!key.empty(), "a redirected input never gives the empty text");
      if (key.size() == 1) {
        require(!is_lead_byte(static_cast<std::uint8_t>(key[0])),
                "a lead byte never stands alone: at the end it ends the program");
      } else {
        require(key.size() == 2 && is_lead_byte(static_cast<std::uint8_t>(key[0])),
                "two bytes only after a lead byte", static_cast<int>(key.size()));
      }
      keys += key;
    } catch (const ProgramEnd& end) {
      require(end.error_number == 0, "the input's end is an orderly end", end.error_number);
      ended = true;
    }
  }
  require(ended, "the input's end ends the program");
  const std::string input(reinterpret_cast<const char*>(data), size);
  if (keys.size() + 1 == size) {
    require(is_lead_byte(data[size - 1]), "only a final lead byte may be left over");
    require(input.compare(0, keys.size(), keys) == 0, "the keys are the input, in order");
  } else {
    require(keys == input, "the keys are the input, in order", static_cast<int>(keys.size()),
            static_cast<int>(size));
  }
  return 0;
}
