#include "host/command_line/raw_command_tail.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "services/text/shift_jis.hpp"
#include "services/text/text.hpp"

namespace velumo {
namespace {

bool is_ascii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Characters that would vanish or rearrange the line if written out: controls, invisible
// formatting and direction marks, variation selectors, tags. The error names them by number only.
bool is_invisible(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0xAD || c == 0x061C || c == 0x180E ||
         (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x206F) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF ||
         (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0xE0000 && c <= 0xE0FFF);
}

std::string unconvertible_message(char32_t c) {
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(c));
  std::string message = "the message has a character that Shift-JIS cannot hold: ";
  message += number;
  if (!is_invisible(c)) message += " \"" + utf8_of(c) + "\"";
  return message;
}

}  // namespace

std::string_view cut_raw_command_tail(std::string_view tail) {
  // Walk as command_tail does: a lead byte takes the next byte unseen, so a lead byte left
  // unpaired at the end of an argument pairs with the blank after it, and that pair must not
  // straddle the limit either.
  std::size_t end = 0;
  while (end < tail.size()) {
    const bool pair = is_lead_byte(static_cast<std::uint8_t>(tail[end])) && end + 1 < tail.size();
    const std::size_t next = end + (pair ? 2 : 1);
    if (next > COMMAND_TAIL_MAX_LENGTH) break;
    end = next;
  }
  return tail.substr(0, end);
}

Fallible<std::string> build_raw_command_tail(std::span<const std::string> message_arguments) {
  std::string tail;
  // Opened only when an argument needs it: ASCII is the same in CP932.
  std::optional<Utf8ToShiftJis> converter;
  try {
    for (const std::string& argument : message_arguments) {
      tail += ' ';
      if (is_ascii(argument) || !is_valid_utf8(argument)) {
        // Bytes that are not UTF-8 are taken as the Shift-JIS they most likely are.
        tail += argument;
        continue;
      }
      if (!converter) converter.emplace();
      ShiftJisEncoding encoded = converter->convert(argument);
      if (encoded.unconvertible) return Failure{unconvertible_message(*encoded.unconvertible)};
      tail += encoded.bytes;
    }
  } catch (const std::runtime_error& failure) {
    // The machine's converter throws where iconv lacks CP932; here that is a failure like any.
    return Failure{std::string("the message: ") + failure.what()};
  }
  tail.resize(cut_raw_command_tail(tail).size());
  return tail;
}

}  // namespace velumo
