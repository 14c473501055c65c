// The text operations: all of them count bytes, none knows about double-byte characters.
#include <algorithm>

#include "platform/run_time_error.hpp"
#include "services/text/text.hpp"

namespace velumo {

Text command_tail(std::string_view raw_tail) {
  std::size_t i = 0;
  while (i < raw_tail.size() && raw_tail[i] == ' ') ++i;  // only blanks; a tab stays
  Text tail;
  tail.reserve(std::min(raw_tail.size() - i, COMMAND_TAIL_MAX_LENGTH));
  for (; i < raw_tail.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(raw_tail[i]);
    if (byte == '\r' || byte == 0) break;
    if (is_lead_byte(byte)) {
      // The second byte of a double-byte character is copied as it is, even when it looks like
      // a small letter; only a terminator there still ends the tail.
      tail.push_back(static_cast<char>(byte));
      if (i + 1 == raw_tail.size()) break;
      const auto trail = static_cast<std::uint8_t>(raw_tail[++i]);
      if (trail == '\r' || trail == 0) break;
      tail.push_back(static_cast<char>(trail));
    } else if (byte >= 'a' && byte <= 'z') {
      tail.push_back(static_cast<char>(byte - 32));
    } else {
      tail.push_back(static_cast<char>(byte));
    }
  }
  return tail;
}

Text left_text(const Text& t, std::int16_t n) {
  if (n < 0) raise_error(ERROR_ARGUMENT_OUT_OF_RANGE, sites::text_operation);
  return t.substr(0, static_cast<std::size_t>(n));
}

Text right_text(const Text& t, std::int16_t n) {
  if (n < 0) raise_error(ERROR_ARGUMENT_OUT_OF_RANGE, sites::text_operation);
  const std::size_t count = std::min(t.size(), static_cast<std::size_t>(n));
  return t.substr(t.size() - count);
}

void overwrite_text(Text& v, std::int16_t start, std::int16_t n, const Text& s) {
  if (start < 1 || n < 0 || static_cast<std::size_t>(start) > v.size()) {
    raise_error(ERROR_ARGUMENT_OUT_OF_RANGE, sites::text_operation);
  }
  const std::size_t from = static_cast<std::size_t>(start) - 1;
  const std::size_t k = std::min({static_cast<std::size_t>(n), v.size() - from, s.size()});
  std::copy_n(s.begin(), k, v.begin() + from);
}

double text_value(const Text& t) {
  // The program asks only for the value of one decimal digit; any other text counts as 0.
  if (t.size() == 1 && t[0] >= '0' && t[0] <= '9') return t[0] - '0';
  return 0.0;
}

}  // namespace velumo
