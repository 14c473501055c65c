// Which questions go to the terminal, by what the environment says sits between the program and
// it; and which terminals are sent edits of a kitty image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/terminal_identity.hpp"

namespace velumo {
namespace {

TEST(TerminalQuestions, InsideTmuxOrScreenNoStringIsAsked) {
  struct Case {
    std::vector<std::string> environment;
    bool multiplexed;
  };
  const Case cases[] = {
      {{"TERM=xterm-256color"}, false},
      {{"TERM=xterm-kitty", "KITTY_WINDOW_ID=1"}, false},
      {{"TERM=screen", "TMUX=/tmp/tmux-0/default,1,0"}, true},
      {{"TERM=tmux-256color"}, true},
      {{"TERM=screen.xterm-256color", "STY=123.pts-0.host"}, true},
      {{"TERM=screen-256color"}, true},
      // tmux run from a shell in kitty keeps kitty's variables.
      {{"TERM=xterm-256color", "TMUX=/tmp/tmux-0/default,1,0", "KITTY_WINDOW_ID=1"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment.front());
    EXPECT_EQ(inside_multiplexer(c.environment), c.multiplexed);
    const std::string questions = terminal_questions(c.environment);
    // APC (the kitty query) and OSC (the background colour): strings a multiplexer can take for
    // a title.
    EXPECT_EQ(questions.find("\x1b_") == std::string::npos, c.multiplexed);
    EXPECT_EQ(questions.find("\x1b]") == std::string::npos, c.multiplexed);
    // The device attributes, last, whatever else is asked.
    EXPECT_EQ(questions.substr(questions.size() - 3), "\x1b[c");
  }
}

TEST(TerminalQuestions, OnlyKittyIsSentEditsOfAnImage) {
  struct Case {
    const char* version;
    std::vector<std::string> environment;
    bool edits;
  };
  const Case cases[] = {
      {"kitty(0.26.5)", {"TERM=xterm-256color"}, true},
      {"", {"TERM=xterm-kitty"}, true},
      {"", {"TERM=xterm-256color", "KITTY_WINDOW_ID=3"}, true},
      // Konsole started from a shell in kitty: its own answer is believed.
      {"Konsole 22.12.3", {"TERM=xterm-256color", "KITTY_WINDOW_ID=3"}, false},
      {"WezTerm 20230712", {"TERM=xterm-256color"}, false},
      {"", {"TERM=xterm-256color"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(applies_kitty_frame_edits(c.version, c.environment), c.edits);
  }
}

// Black is left to the cells under a sixel image only in xterm, which shows them through its
// empty sixels; mlterm shows its own background there.
TEST(TerminalQuestions, OnlyXtermIsSentSixelsWithoutBlack) {
  EXPECT_TRUE(shows_cells_under_empty_sixels("XTerm(379)"));
  for (const char* version : {"mlterm(3.9.3)", "foot(1.13.1)", "Konsole 22.12.3", ""}) {
    EXPECT_FALSE(shows_cells_under_empty_sixels(version)) << version;
  }
}

}  // namespace
}  // namespace velumo
