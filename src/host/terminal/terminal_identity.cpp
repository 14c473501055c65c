#include "host/terminal/terminal_identity.hpp"

#include "host/terminal/environment_value.hpp"
#include "host/terminal/terminal_queries.hpp"

namespace velumo {

bool inside_multiplexer(const std::vector<std::string>& environment) {
  const std::string_view term = environment_value(environment, "TERM");
  return environment_has(environment, "TMUX") || environment_has(environment, "STY") ||
         term.starts_with("screen") || term.starts_with("tmux");
}

std::string terminal_questions(const std::vector<std::string>& environment) {
  const bool strings = !inside_multiplexer(environment);
  std::string questions;
  if (strings) questions += KITTY_QUERY;
  questions += SEQUENCE_QUERIES;
  if (strings) questions += BACKGROUND_QUERY;
  // Last: nearly every terminal answers it, and in order.
  questions += DEVICE_ATTRIBUTES_QUERY;
  return questions;
}

bool applies_kitty_frame_edits(std::string_view version,
                               const std::vector<std::string>& environment) {
  // kitty answers its version as "kitty(0.26.5)". A terminal that names itself otherwise is not
  // kitty, whatever its environment says: kitty's variables stay in the environment of every
  // terminal started from a shell in kitty.
  if (!version.empty()) return version.starts_with("kitty(");
  return environment_value(environment, "TERM").starts_with("xterm-kitty") ||
         environment_has(environment, "KITTY_WINDOW_ID");
}

bool shows_cells_under_empty_sixels(std::string_view version) {
  // xterm answers its version as "XTerm(379)".
  return version.starts_with("XTerm(");
}

}  // namespace velumo
