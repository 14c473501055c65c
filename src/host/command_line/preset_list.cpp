/*
 * Formats the default settings and the ten digit presets through one row helper, then joins them
 * under a header and above a legend into a single string.
 */
#include "host/command_line/preset_list.hpp"

#include <cstdio>

#include "display/display_program.hpp"

namespace velumo {
namespace {

std::string row(const char* token, const DisplaySettings& settings) {
  char line[96];
  // The widths line up with the header in preset_list_text: 6 + 1 + 12 ends at column 19, as
  // "colour range" does, so change both together.
  std::snprintf(line, sizeof line, "%-6s %12.0f %15.0f %14.0f  %s\n", token,
                widen_to_double(settings.colour_range), widen_to_double(settings.restart_odds),
                widen_to_double(settings.scatter_limit),
                compare_single(settings.star_enabled, Single{0}) == Ordering::equal ? "no" : "yes");
  return line;
}

}  // namespace

std::string preset_list_text() {
  std::string text = "token  colour range    restart odds  scatter limit  star\n";
  text += row("(none)", DisplaySettings{});
  for (int digit = 0; digit <= 9; ++digit) {
    // Digit 7 gives "@7"; the closing zero is needed because row prints the token with %s.
    const char token[] = {'@', static_cast<char>('0' + digit), '\0'};
    text += row(token, preset_settings(Single{static_cast<float>(digit)}));
  }
  text +=
      "\n"
      "A message starting with a token takes its preset; the token shows as blanks.\n"
      "colour range: figures take colours 0 to range-1, the palette 1 to range.\n"
      "restart odds: each pass of the message starts a fresh cycle at 1 in this.\n"
      "scatter limit: figures are scattered until one lands on this pixel row or lower\n"
      "(on average about 200 figures at 395, about 400 at 396).\n"
      "star: a star bounces along the message's row.\n";
  return text;
}

}  // namespace velumo
