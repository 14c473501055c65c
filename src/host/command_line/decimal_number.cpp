#include "host/command_line/decimal_number.hpp"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>
#include <version>

namespace velumo {

std::optional<double> decimal_value(std::string_view text) {
  double number = 0;
#ifdef __cpp_lib_to_chars
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
#else
  // Libraries without a floating-point from_chars: strtod rounds as correctly, in the C locale
  // the program never leaves, and tells a value out of range the same way.
  const std::string terminated(text);
  char* end = nullptr;
  errno = 0;
  number = std::strtod(terminated.c_str(), &end);
  if (errno == ERANGE || end != terminated.c_str() + terminated.size()) return std::nullopt;
#endif
  return number;
}

}  // namespace velumo
