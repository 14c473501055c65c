// What is wrong with the command line.
#pragma once

#include <string>

namespace velumo {

// One line saying what is wrong with the command line, without the program's name.
struct UsageError {
  std::string message;
};

}  // namespace velumo
