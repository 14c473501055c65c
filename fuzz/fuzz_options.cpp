// parse_command_line over any argument vector: the input split at its zero bytes, as an argument
// can hold no zero byte. The answer is always either options within their ranges or one short
// line for the user; it never throws.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "fuzz_check.hpp"
#include "host/command_line/idle_options.hpp"
#include "host/command_line/options.hpp"
#include "host/command_line/raw_command_tail.hpp"
#include "services/text/utf8.hpp"
#include "services/text/text.hpp"

namespace velumo::fuzzing {
namespace {

// What a terminal would take as anything but text on this one line: a control (C0, DEL, C1)
// or a Unicode line or paragraph separator.
bool breaks_the_line(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(line[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    const auto next = [&](std::size_t k) {
      return i + k < line.size() ? static_cast<std::uint8_t>(line[i + k]) : 0;
    };
    if (byte == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) return true;
    if (byte == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9)) return true;
  }
  return false;
}

void check_usage_error(const Failure& error) {
  const std::string& line = error.message;
  require(!line.empty(), "a usage error says something");
  require(line.size() <= 300, "a usage error is short", static_cast<int>(line.size()));
  require(is_valid_utf8(line), "a usage error is UTF-8");
  require(!breaks_the_line(line), "a usage error is one line of plain text");
}

void check_options(const Options& options) {
  require(options.raw_command_tail.size() <= COMMAND_TAIL_MAX_LENGTH, "the tail is cut",
          static_cast<int>(options.raw_command_tail.size()));
  require(cut_raw_command_tail(options.raw_command_tail) == options.raw_command_tail,
          "the tail ends on a character boundary");
  require(options.raw_command_tail.empty() || options.raw_command_tail[0] == ' ',
          "the tail starts with its blank");
  require(options.text_rows == 25 || options.text_rows == 20, "rows 25 or 20", options.text_rows);
  if (options.speed && !options.speed->max) {
    require(options.speed->factor >= SPEED_FACTOR_MIN && options.speed->factor <= SPEED_FACTOR_MAX,
            "speed in range");
  }
  if (options.duration_seconds) {
    require(*options.duration_seconds > 0 && *options.duration_seconds <= DURATION_SECONDS_MAX,
            "duration in range");
  }
  if (options.scale) {
    require(*options.scale >= SCALE_MIN && *options.scale <= SCALE_MAX, "scale in range",
            *options.scale);
  }
  // Whatever display the run gets, each idle option is one short plain line, at most once.
  for (const ChosenDisplay display : {ChosenDisplay::own_window, ChosenDisplay::given_window,
                                      ChosenDisplay::terminal, ChosenDisplay::none}) {
    const std::vector<std::string> warnings = idle_option_warnings(options, display);
    require(warnings.size() <= options.given.size(), "at most one warning an option given");
    for (const std::string& warning : warnings) {
      require(warning.size() <= 120 && is_valid_utf8(warning) && !breaks_the_line(warning),
              "a warning is one short line of plain text");
    }
  }
  for (const TimeOfDay& t : options.clock_readings) {
    require(t.hours >= 0 && t.hours <= 23 && t.minutes >= 0 && t.minutes <= 59 && t.seconds >= 0 &&
                t.seconds <= 59 && t.hundredths >= 0 && t.hundredths <= 99,
            "clock readings are times of day");
  }
}

}  // namespace
}  // namespace velumo::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velumo;
  std::vector<std::string> storage{"velumo"};
  std::string argument;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      storage.push_back(argument);
      argument.clear();
    } else {
      argument.push_back(static_cast<char>(data[i]));
    }
  }
  if (size > 0) storage.push_back(argument);
  std::vector<const char*> argv;
  for (const std::string& s : storage) argv.push_back(s.c_str());
  argv.push_back(nullptr);

  // An exception escaping here is a crash to libFuzzer, which is what it should be.
  const CommandLine result = parse_command_line(static_cast<int>(storage.size()), argv.data());
  if (const auto* error = result ? nullptr : &result.failure()) {
    fuzzing::check_usage_error(*error);
  } else {
    fuzzing::check_options(*result);
  }
  return 0;
}
