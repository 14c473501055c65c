/*
 * Parses a window id by picking the base from the prefix, checking every character, then letting
 * from_chars convert and catch overflow.
 */
#include "host/command_line/window_id.hpp"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace velumo {

std::optional<std::uint32_t> parse_window_id(std::string_view text) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    base = 16;
  }
  // from_chars alone would take a sign or stop early at a stray character.
  const auto digit = [&](char c) {
    return (c >= '0' && c <= '9') ||
           (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
  };
  // all_of accepts empty text, so a bare "0x" needs its own test.
  if (text.empty() || !std::all_of(text.begin(), text.end(), digit)) return std::nullopt;
  std::uint32_t id = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, id, base);
  // 4294967296 passes the digit check but overflows here; 0 is X's None.
  if (error != std::errc() || stop != end || id == 0) return std::nullopt;
  return id;
}

}  // namespace velumo
