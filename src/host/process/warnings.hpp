// The one way a warning reaches the user: a line on standard error that says the run goes on.
#pragma once

#include <string_view>

namespace velumo {

// Writes "velumo: warning: MESSAGE" and a line feed to standard error. Every part of the host
// warns through this, so that each warning looks the same and a script can tell one from an
// error line ("velumo: ..." and exit 2).
void warn(std::string_view message);

}  // namespace velumo
