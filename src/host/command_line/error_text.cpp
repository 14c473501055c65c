#include "host/command_line/error_text.hpp"

#include "services/text/utf8.hpp"

namespace velumo {
namespace {

// The length of a UTF-8 sequence at the front of `text` that a terminal takes as a control or a
// line break rather than text: C1 controls (U+0080..U+009F; NEL among them) and the line and
// paragraph separators U+2028 and U+2029. 0 for anything else.
std::size_t control_in_utf8(std::string_view text) {
  const auto at = [&](std::size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
  };
  if (at(0) == 0xC2 && at(1) >= 0x80 && at(1) <= 0x9F) return 2;
  if (at(0) == 0xE2 && at(1) == 0x80 && (at(2) == 0xA8 || at(2) == 0xA9)) return 3;
  return 0;
}

}  // namespace

std::string without_controls(std::string_view part) {
  const bool utf8 = is_valid_utf8(part);
  std::string out;
  for (std::size_t i = 0; i < part.size(); ++i) {
    const auto byte = static_cast<unsigned char>(part[i]);
    if (const std::size_t control = utf8 ? control_in_utf8(part.substr(i)) : 0) {
      out += '?';
      i += control - 1;
      continue;
    }
    out += (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && !utf8)) ? '?' : part[i];
  }
  return out;
}

std::string value_for_message(std::string_view value) {
  constexpr std::size_t LONGEST = 40;
  std::string_view part = value.substr(0, LONGEST);
  while (!part.empty() && part.size() < value.size() && is_continuation_byte(value[part.size()])) {
    part.remove_suffix(1);  // do not end inside a UTF-8 sequence
  }
  std::string out = without_controls(part);
  if (part.size() < value.size()) out += "...";
  return out;
}

std::string quoted_for_message(std::string_view value) {
  // Appended piece by piece: g++ 12 at -O3 warns falsely of an overlapping copy in "\"" + ....
  std::string quoted = "\"";
  quoted += value_for_message(value);
  quoted += '"';
  return quoted;
}

std::string file_name_for_message(std::string_view name) {
  constexpr std::size_t LONGEST = 100;
  if (name.size() <= LONGEST) return without_controls(name);
  std::string_view end = name.substr(name.size() - LONGEST);
  while (!end.empty() && is_continuation_byte(end[0])) end.remove_prefix(1);
  return "..." + without_controls(end);
}

}  // namespace velumo
