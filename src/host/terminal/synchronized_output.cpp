/*
 * Looks through the environment for a variable that marks a terminal known to honour synchronized
 * updates, and stops at the first match.
 */
#include "host/terminal/synchronized_output.hpp"

#include <string_view>

namespace velumo {

bool known_to_synchronize(const std::vector<std::string>& environment) {
  for (const std::string& entry : environment) {
    const std::string_view variable(entry);
    if (variable.starts_with("KITTY_WINDOW_ID=") || variable.starts_with("WEZTERM_PANE=")) {
      return true;
    }
    if (!variable.starts_with("TERM=")) continue;
    const std::string_view name = variable.substr(5);
    // A prefix is enough, so TERM=foot-extra counts as foot.
    for (const std::string_view known : {"xterm-kitty", "foot", "wezterm", "contour"}) {
      if (name.starts_with(known)) return true;
    }
  }
  return false;
}

}  // namespace velumo
