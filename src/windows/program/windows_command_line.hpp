// The program's arguments on Windows: the UTF-16 command line as Windows splits it, in UTF-8.
#pragma once

#include <string>
#include <vector>

#include "host/fallible.hpp"

namespace velumo {

// The arguments after the program's name, from GetCommandLineW; a failure for a command line
// that UTF-8 cannot carry (a lone surrogate), naming the argument.
Fallible<std::vector<std::string>> windows_arguments();

}  // namespace velumo
