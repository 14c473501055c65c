/*
 * Pairs options with a test of whether they act in the chosen run and with the words that say when
 * they do. The warnings come from walking the given names in order and looking each one up in that
 * table. The tests share one signature, whichever argument they need, so that the table can hold
 * them as plain function pointers.
 */
#include "host/command_line/idle_options.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace velumo {
namespace {

struct IdleRule {
  std::string_view option;  // without the leading "--"
  bool (*acts)(const Options& options, ResolvedDisplay display);
  std::string_view acts_only;  // ends "it acts only ..."
};

bool in_own_window(const Options&, ResolvedDisplay display) {
  return display == ResolvedDisplay::own_window;
}

bool in_any_window(const Options&, ResolvedDisplay display) {
  return display == ResolvedDisplay::own_window || display == ResolvedDisplay::given_window;
}

bool in_terminal(const Options&, ResolvedDisplay display) {
  return display == ResolvedDisplay::terminal;
}

bool with_record(const Options& options, ResolvedDisplay) {
  return !options.record_file.empty();
}

// Glyphs are drawn for a display, a screenshot or a recording; a state dump holds codes only.
bool when_drawn(const Options& options, ResolvedDisplay display) {
  return display != ResolvedDisplay::none || !options.screenshot_file.empty() ||
         !options.record_file.empty();
}

// Every option whose effect depends on the run; all others act in every run.
constexpr std::array<IdleRule, 8> RULES{{
    {"scale", in_own_window, "on a window the program opens itself"},
    {"fullscreen", in_own_window, "on a window the program opens itself"},
    {"aspect", in_any_window, "in a window"},
    {"window-id", in_any_window, "with the window display"},
    {"root", in_any_window, "with the window display"},
    {"terminal-mode", in_terminal, "with the terminal display"},
    {"record-fps", with_record, "with --record"},
    {"font", when_drawn, "with a window, a terminal, --screenshot or --record"},
}};

}  // namespace

std::vector<std::string> idle_option_warnings(const Options& options, ResolvedDisplay display) {
  std::vector<std::string> warnings;
  for (const std::string& given : options.given) {
    // A linear search by exact name; a name that stands twice in options.given is warned about
    // twice.
    const auto rule = std::find_if(RULES.begin(), RULES.end(),
                                   [&](const IdleRule& r) { return r.option == given; });
    // The end check must come first, since rule may be dereferenced only after it. For "scale"
    // with a terminal display, in_own_window returns false and the warning is added; with
    // own_window it returns true and the name is skipped.
    if (rule == RULES.end() || rule->acts(options, display)) continue;
    warnings.push_back("--" + given + " has no effect here: it acts only " +
                       std::string(rule->acts_only));
  }
  return warnings;
}

}  // namespace velumo
