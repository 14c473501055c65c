// What the build-time tools share: the values of a generated C++ array, written a few to a line.
#pragma once

#include <cstdio>
#include <ostream>

template <typename Values>
void write_values(std::ostream& out, const Values& values, const char* format, int per_line) {
  int column = 0;
  char text[16];
  for (const auto value : values) {
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(value));
    out << (column == 0 ? "    " : " ") << text << ',';
    if (++column == per_line) {
      out << '\n';
      column = 0;
    }
  }
  if (column != 0) out << '\n';
}
