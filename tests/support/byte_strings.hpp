// Strings of bytes as the tests make and show them.
#pragma once

#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>

namespace velumo::testing {

// `unit` `times` times over.
inline std::string repeated(std::string_view unit, std::size_t times) {
  std::string out;
  out.reserve(unit.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += unit;
  return out;
}

// Each byte in hexadecimal after a space (" 1b 5b"), so that a failure shows bytes that do not
// print.
inline std::string hex(std::string_view bytes) {
  std::ostringstream out;
  for (unsigned char byte : bytes) out << ' ' << std::hex << int{byte};
  return out.str();
}

}  // namespace velumo::testing
