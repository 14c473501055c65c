// command_tail and the preset selection of start_up over any raw tail, however long and whatever
// bytes it holds (the host cuts real tails to 126 bytes; the machine must not rely on that).
#include <cstddef>
#include <cstdint>
#include <string>

#include "display/display_program.hpp"
#include "fuzz_check.hpp"
#include "platform/run_time_error.hpp"
#include "support/test_platform.hpp"

namespace velumo::fuzzing {
namespace {

struct Preset {
  float colour_range, restart_odds, scatter_limit, star_enabled;
};

// The ten tokens' settings, @0 to @9, written out as the program's documentation lists them.
constexpr Preset PRESETS[10] = {
    {15, 5000, 395, 0},  {15, 35000, 396, 0}, {15, 5000, 396, 0}, {15, 35000, 396, 1},
    {15, 35000, 395, 1}, {7, 5000, 395, 0},   {7, 35000, 396, 0}, {7, 5000, 396, 0},
    {7, 35000, 396, 1},  {7, 35000, 395, 1},
};
constexpr Preset DEFAULTS = {15, 35000, 395, 0};

bool same(const DisplaySettings& s, const Preset& p) {
  return s.colour_range.value == p.colour_range && s.restart_odds.value == p.restart_odds &&
         s.scatter_limit.value == p.scatter_limit && s.star_enabled.value == p.star_enabled;
}

// Walks the tail as the machine reads texts: a lead byte and the byte after it are one character.
void check_normalised(const Text& tail, std::size_t raw_size) {
  require(tail.size() <= raw_size, "no longer than the raw tail", static_cast<int>(tail.size()));
  require(tail.empty() || tail[0] != ' ', "leading blanks skipped");
  for (std::size_t i = 0; i < tail.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(tail[i]);
    require(byte != '\r' && byte != 0, "cut at the first carriage return or zero byte",
            static_cast<int>(i));
    if (is_lead_byte(byte)) {
      if (i + 1 < tail.size()) {
        const auto trail = static_cast<std::uint8_t>(tail[++i]);
        require(trail != '\r' && trail != 0, "no terminator as a second byte", static_cast<int>(i));
      }
      continue;
    }
    require(byte < 'a' || byte > 'z', "no small letter outside double-byte characters",
            static_cast<int>(i), byte);
  }
}

}  // namespace
}  // namespace velumo::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velumo;
  using fuzzing::require;
  const std::string raw(reinterpret_cast<const char*>(data), size);
  const Text tail = command_tail(raw);
  fuzzing::check_normalised(tail, raw.size());
  require(command_tail(tail) == tail, "a normalised tail stays as it is");

  testing::TestPlatform platform;
  MachineSetup setup;
  setup.raw_command_tail = raw;
  Machine machine(platform, setup);
  DisplayState state;
  try {
    state = start_up(machine);
  } catch (const ProgramEnd& end) {
    fuzzing::breach("start-up raised an error", end.error_number);
  }

  const bool token = tail.size() >= 2 && tail[0] == '@' && tail[1] >= '0' && tail[1] <= '9';
  if (token) {
    require(fuzzing::same(state.settings, fuzzing::PRESETS[tail[1] - '0']), "the token's preset",
            tail[1]);
    require(state.message_text == "  " + tail.substr(2), "the token blanked, the length kept");
  } else {
    require(fuzzing::same(state.settings, fuzzing::DEFAULTS), "the defaults without a token");
    require(state.message_text == tail, "the whole tail is the message");
  }
  require(state.star_step.value == 1, "the star starts stepping right");
  return 0;
}
