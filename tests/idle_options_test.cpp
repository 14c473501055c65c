// Options that do nothing in the run chosen: a warning each, by one rule for every such option.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/command_line/idle_options.hpp"

namespace velumo {
namespace {

using Arguments = std::vector<std::string>;

constexpr ResolvedDisplay OWN = ResolvedDisplay::own_window;
constexpr ResolvedDisplay GIVEN = ResolvedDisplay::given_window;
constexpr ResolvedDisplay TERMINAL = ResolvedDisplay::terminal;
constexpr ResolvedDisplay NONE = ResolvedDisplay::none;

TEST(IdleOptions, EachOptionThatDoesNothingInTheRunChosenIsOneWarning) {
  const struct {
    Arguments arguments;
    ResolvedDisplay display;
    std::vector<std::string> warned;  // the options named, in order; empty: no warning
  } cases[] = {
      // The window's options.
      {{"--scale=2"}, OWN, {}},
      {{"--scale=2"}, GIVEN, {"--scale"}},
      {{"--scale=2"}, TERMINAL, {"--scale"}},
      {{"--scale=2"}, NONE, {"--scale"}},
      {{"--fullscreen"}, OWN, {}},
      {{"--fullscreen"}, GIVEN, {"--fullscreen"}},
      {{"--fullscreen"}, NONE, {"--fullscreen"}},
      {{"--aspect=4:3"}, OWN, {}},
      {{"--aspect=4:3"}, GIVEN, {}},
      {{"--aspect=4:3"}, TERMINAL, {"--aspect"}},
      {{"--aspect=square"}, NONE, {"--aspect"}},  // given, even as the default
      {{"--root"}, GIVEN, {}},
      {{"--root"}, NONE, {"--root"}},
      {{"--root"}, TERMINAL, {"--root"}},
      {{"--window-id=7"}, GIVEN, {}},
      {{"--window-id=7"}, NONE, {"--window-id"}},
      // The terminal's.
      {{"--terminal-mode=symbols"}, TERMINAL, {}},
      {{"--terminal-mode=auto"}, OWN, {"--terminal-mode"}},
      {{"--terminal-mode=kitty"}, NONE, {"--terminal-mode"}},
      // The recording's.
      {{"--record-fps=10"}, NONE, {"--record-fps"}},
      {{"--record-fps=10", "--record=a.gif"}, NONE, {}},
      {{"--record=a.gif", "--record-fps=10"}, OWN, {}},
      // A font acts wherever glyphs are drawn; a state dump holds codes only.
      {{"--font=f.hex"}, TERMINAL, {}},
      {{"--font=f.hex"}, GIVEN, {}},
      {{"--font=f.hex"}, NONE, {"--font"}},
      {{"--font=f.hex", "--dump-state=s.txt"}, NONE, {"--font"}},
      {{"--font=f.hex", "--screenshot=s.png"}, NONE, {}},
      {{"--font=f.hex", "--record=a.gif"}, NONE, {}},
      // Options that act in every run.
      {{"--speed=2", "--clock=12:00:00.00", "--rows=20", "--colours=8", "--duration=1", "--stats",
        "--dump-state=s.txt", "--display=none"},
       NONE,
       {}},
      // Several at once, each once, in the order given; a repeated option warns once.
      {{"--fullscreen", "--record-fps=5", "--scale=3", "--fullscreen", "--scale=2"},
       TERMINAL,
       {"--fullscreen", "--record-fps", "--scale"}},
  };
  for (const auto& c : cases) {
    std::string shown = "velumo";
    for (const std::string& argument : c.arguments) shown += " " + argument;
    SCOPED_TRACE(shown + " on display " + std::to_string(int(c.display)));
    const CommandLine command_line = parse_command_line(c.arguments);
    ASSERT_TRUE(static_cast<bool>(command_line));
    const std::vector<std::string> warnings = idle_option_warnings(*command_line, c.display);
    ASSERT_EQ(warnings.size(), c.warned.size());
    for (std::size_t i = 0; i < warnings.size(); ++i) {
      EXPECT_TRUE(warnings[i].starts_with(c.warned[i] + " has no effect here: it acts only "))
          << warnings[i];
      EXPECT_EQ(warnings[i].find('\n'), std::string::npos);
      EXPECT_LE(warnings[i].size(), 100u) << warnings[i];
    }
  }
}

}  // namespace
}  // namespace velumo
