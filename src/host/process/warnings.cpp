#include "host/process/warnings.hpp"

#include <cstdio>
#include <string>

namespace velumo {

void warn(std::string_view message) {
  // The whole line in one call: standard error is unbuffered, so it is written at once, whole.
  std::string line = "velumo: warning: ";
  line += message;
  line += '\n';
  std::fputs(line.c_str(), stderr);
}

}  // namespace velumo
