// Asking the terminal what it shows: the answers read, the picture chosen from them, and a
// terminal that answers wrongly, partly, late or not at all, on a pseudo-terminal whose other end
// plays the terminal.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/glyphs/font.hpp"
#include "host/terminal/picture_layout.hpp"
#include "host/terminal/terminal_frontend.hpp"
#include "host/terminal/terminal_queries.hpp"
#include "services/keyboard/key_buffer.hpp"
#include "services/screen/screen.hpp"
#include "support/test_platform.hpp"

namespace velumo {
namespace {

using namespace std::chrono_literals;

// ---- The answers ----------------------------------------------------------------------------

TEST(TerminalAnswers, EachAnswerTellsWhatItSaysAndGarbageTellsNothing) {
  // One object takes all seven answers in turn, so the checks below also show that a later answer
  // leaves what an earlier one told in place.
  TerminalAnswers answers;
  for (const char* answer :
       {"\x1b[?63;1;2;4;6;9;15;22c", "\x1b[?2;0;1280;1024S", "\x1b[?2026;2$y", "\x1b[6;20;10t",
        "\x1b]11;rgb:ffff/fafa/f0f0\x1b\\", "\x1b_Gi=31;OK\x1b\\", "\x1bP>|kitty(0.26.5)\x1b\\"}) {
    read_terminal_answer(answer, answers);
  }
  EXPECT_TRUE(answers.device_attributes);
  // The 4 in the list of the device attributes (63;1;2;4;...) is what says sixels.
  EXPECT_TRUE(answers.sixels);
  EXPECT_TRUE(answers.kitty_images);
  EXPECT_EQ(answers.synchronized_output, true);
  EXPECT_EQ(answers.largest_sixel_width, 1280);
  EXPECT_EQ(answers.largest_sixel_height, 1024);
  // The cell's answer gives the height before the width: 6;20;10t is a cell 10 wide and 20 high.
  EXPECT_EQ(answers.cell_pixel_width, 10);
  EXPECT_EQ(answers.cell_pixel_height, 20);
  EXPECT_EQ(answers.dark_background, false);
  EXPECT_EQ(answers.version, "kitty(0.26.5)");

  struct Case {
    const char* answer;
    const char* what;
  };
  // A component has one to four hexadecimal digits and counts as a share of its own largest value:
  // 3 of F is a fifth and 1e of ff about an eighth, both dark.
  const Case dark[] = {{"\x1b]11;rgb:0000/0000/0000\x07", "black, ended by BEL"},
                       {"\x1b]11;rgb:1e/1e/2e\x1b\\", "two digits a component"},
                       {"\x1b]11;rgba:3/3/3/f\x1b\\", "one digit, with alpha"}};
  for (const Case& c : dark) {
    TerminalAnswers got;
    read_terminal_answer(c.answer, got);
    EXPECT_EQ(got.dark_background, true) << c.what;
  }

  // Each of these is read into fresh answers, so that nothing from one case can hide or cause a
  // failure in the next.
  const Case garbage[] = {
      {"\x1b[?1;2;99999999c", "a number too long"},
      {"\x1b[?;;c", "no numbers"},
      {"\x1b[?2;3;0;0S", "XTSMGRAPHICS failed"},
      {"\x1b[?2;0;0;0S", "no size"},
      {"\x1b[?2026;0$y", "mode not known"},
      {"\x1b[6;0;0t", "no cell size"},
      {"\x1b[4;600;800t", "the window's size, not the cell's"},
      {"\x1b]11;rgb:zz/00/00\x07", "not hexadecimal"},
      {"\x1b]11;#000000\x07", "another form"},
      {"\x1b]11;rgb:00000/0/0\x07", "five digits"},
      {"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\", "kitty's error"},
      {"\x1b_Gi=7;OK\x1b\\", "another image's answer"},
      {"\x1b[6;100000;100000t", "cells larger than any screen"},
      {"\x1b[6;20;100000t", "cells wider than any screen"},
      {"\x1b[6;1;1t", "cells of a pixel"},
  };
  for (const Case& c : garbage) {
    TerminalAnswers got;
    read_terminal_answer(c.answer, got);
    // An answer with one bad number is dropped whole: 1;2;99999999 does not even count as device
    // attributes, though its first two numbers are good.
    EXPECT_FALSE(got.device_attributes || got.sixels || got.kitty_images) << c.what;
    // A mode the terminal does not know may be left unset or be noted as false; only true would be
    // wrong.
    EXPECT_EQ(got.synchronized_output.value_or(false), false) << c.what;
    EXPECT_EQ(got.largest_sixel_width + got.cell_pixel_width, 0) << c.what;
    EXPECT_FALSE(got.dark_background.has_value()) << c.what;
  }
  // A sixel limit beyond any screen is no limit: the largest window's.
  TerminalAnswers unlimited;
  // Both sides are cut down separately, 10000 as well as 999999, to the same bound.
  read_terminal_answer("\x1b[?2;0;10000;999999S", unlimited);
  EXPECT_EQ(unlimited.largest_sixel_width, LARGEST_WINDOW_PIXELS);
  EXPECT_EQ(unlimited.largest_sixel_height, LARGEST_WINDOW_PIXELS);
  // The reply to the device attributes query marks the end of the answers; the character after the
  // bracket tells the primary reply (?) from the secondary one (>).
  EXPECT_TRUE(is_last_terminal_answer("\x1b[?1;2c"));
  EXPECT_FALSE(is_last_terminal_answer("\x1b[>1;95;0c")) << "secondary attributes";
}

// The answers correct the terminal database where they came; sextants only where the terminal is
// known to draw them.
TEST(TerminalAnswers, CorrectTheDatabaseAndKnowWhoDrawsSextants) {
  struct Case {
    const char* name;
    std::vector<std::string> environment;
    std::vector<std::string> answers;
    bool kitty, sixels, sextants;
  };
  // The first two cases are a pair: an answer without a 4 takes away the sixels the database gave,
  // while with no answer at all the database's word stands.
  const Case cases[] = {
      {"xterm without sixels, though the database lends them",
       {"TERM=mlterm"},
       {"\x1b[?1;2c"},
       false,
       false,
       false},
      {"no answer: the database", {"TERM=xterm-kitty"}, {}, true, false, true},
      {"kitty by its answer",
       {"TERM=xterm-256color"},
       {"\x1b_Gi=31;OK\x1b\\", "\x1b[?62;c"},
       true,
       false,
       true},
      {"foot by its version",
       {"TERM=xterm"},
       {"\x1bP>|foot(1.13.1)\x1b\\", "\x1b[?62;4c"},
       false,
       true,
       true},
      {"foot by name", {"TERM=foot"}, {}, false, false, true},
      {"WezTerm", {"TERM=xterm-256color", "TERM_PROGRAM=WezTerm"}, {}, false, false, true},
      {"a recent VTE", {"TERM=xterm-256color", "VTE_VERSION=7006"}, {}, false, false, true},
      {"an old VTE", {"TERM=xterm-256color", "VTE_VERSION=5202"}, {}, false, false, false},
      {"tmux",
       {"TERM=tmux-256color", "TMUX=/tmp/x"},
       {"\x1bP>|tmux 3.3a\x1b\\", "\x1b[?1;2c"},
       false,
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stands in for the database lookup, so TERM has to be the first entry of each environment.
    // Sextants are not set here: with_answers has to find them from the version answer or the
    // environment.
    TerminalAbilities from_environment;
    from_environment.kitty_images = c.environment[0] == "TERM=xterm-kitty";
    from_environment.sixels = c.environment[0] == "TERM=mlterm";
    TerminalAnswers answers;
    for (const std::string& answer : c.answers) read_terminal_answer(answer, answers);
    const TerminalAbilities got = with_answers(from_environment, answers, c.environment);
    EXPECT_EQ(got.kitty_images, c.kitty);
    EXPECT_EQ(got.sixels, c.sixels);
    EXPECT_EQ(got.sextants, c.sextants);
  }
}

// ---- A terminal played on a pseudo-terminal -------------------------------------------------

// The other end of the pseudo-terminal: everything the program writes is kept, and once the last
// query has come, the answer is written back after a while.
class PlayedTerminal {
 public:
  // The thread polls in short turns so that it notices stop_ soon, and counts the delay from the
  // moment the query is seen, not from its own start. The descriptor is borrowed: the test closes
  // it, after this object is gone.
  PlayedTerminal(int master, std::string answer, std::chrono::milliseconds delay)
      : master_(master), thread_([this, answer = std::move(answer), delay] {
          char buffer[65536];
          bool answered = false;
          // The clock's zero point means that the query has not been seen yet.
          std::chrono::steady_clock::time_point asked{};
          while (!stop_) {
            pollfd watched{master_, POLLIN, 0};
            if (poll(&watched, 1, 5) > 0) {
              const ssize_t n = read(master_, buffer, sizeof buffer);
              if (n > 0) {
                std::lock_guard lock(mutex_);
                output_.append(buffer, static_cast<std::size_t>(n));
                // The search goes over all the output kept, not just the last read, so a query
                // split between two reads is still found. The time is taken once, and later
                // queries do not move it.
                if (asked == std::chrono::steady_clock::time_point{} &&
                    output_.find("\x1b[c") != std::string::npos) {
                  asked = std::chrono::steady_clock::now();
                }
              }
            }
            // This stands outside the reading branch, so the delay runs out even when the program
            // writes nothing more.
            if (!answered && asked != std::chrono::steady_clock::time_point{} &&
                std::chrono::steady_clock::now() - asked >= delay) {
              answered = true;
              // An empty answer plays a silent terminal: it counts as given, and nothing is
              // written.
              if (!answer.empty()) {
                EXPECT_EQ(write(master_, answer.data(), answer.size()),
                          static_cast<ssize_t>(answer.size()));
              }
            }
          }
        }) {}
  ~PlayedTerminal() {
    // The thread uses the members and the master descriptor, so it has to be joined before either
    // goes away.
    stop_ = true;
    thread_.join();
  }

  // Everything written since the last call, once a mark written after it has come.
  std::string take(int slave) {
    // The mark goes through the same slave as the program's output, so once it arrives, everything
    // written before it has arrived too. The number keeps one call's mark from being taken for
    // another's.
    const std::string mark = "<mark " + std::to_string(++marks_) + ">";
    EXPECT_EQ(write(slave, mark.data(), mark.size()), static_cast<ssize_t>(mark.size()));
    // 500 looks 10 ms apart bound the wait at about five seconds. The lock is let go before each
    // sleep, or the thread could not add what it reads.
    for (int i = 0; i < 500; ++i) {
      {
        std::lock_guard lock(mutex_);
        const auto at = output_.find(mark);
        if (at != std::string::npos) {
          std::string got = output_.substr(0, at);
          // The mark goes with the text before it, so the next call starts with what was written
          // after it.
          output_.erase(0, at + mark.size());
          return got;
        }
      }
      std::this_thread::sleep_for(10ms);
    }
    ADD_FAILURE() << "the program's output did not arrive";
    return {};
  }

  // What is written to the master reaches the program as input on the slave, just as the answers
  // do.
  void type(std::string_view keys) {
    EXPECT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

 private:
  int master_;
  std::atomic<bool> stop_ = false;
  // Guards output_, which the thread appends to while take searches and cuts it.
  std::mutex mutex_;
  std::string output_;
  int marks_ = 0;
  std::thread thread_;  // last: it starts once the rest is there
};

// The order is that of NAMES in name_of, which uses the value as an index.
enum class Shown { kitty, sixels, sextants, blocks };

// What the first frame was drawn with.
Shown shown_by(const std::string& frame) {
  // Pictures are looked for before characters, as a frame with a picture may hold text as well.
  // The three bytes tested last begin the UTF-8 form of U+1FB00 to U+1FB3F, where the sextants
  // are. Blocks is what remains, so an empty frame would also count as blocks.
  if (frame.find("\x1b_G") != std::string::npos) return Shown::kitty;
  if (frame.find("\x1bP") != std::string::npos) return Shown::sixels;
  if (frame.find("\xF0\x9F\xAC") != std::string::npos) return Shown::sextants;
  return Shown::blocks;
}

const char* name_of(Shown shown) {
  constexpr const char* NAMES[] = {"kitty", "sixels", "sextants", "blocks"};
  return NAMES[static_cast<int>(shown)];
}

// The delay counts from the arrival of the device attributes query.
struct AskingCase {
  const char* name;
  std::vector<std::string> environment;
  std::string answer;  // written once the queries have come
  std::chrono::milliseconds delay;
  Shown shown;
  bool coloured_final_text;
};

TEST(TerminalAsking, PicksThePictureFromTheAnswersAndNoAnswerEverBecomesAKey) {
  // The partial and the late answer both speak of a light background, yet expect coloured text:
  // what is unfinished, or comes after the start has stopped waiting, leaves the background
  // unknown.
  const AskingCase cases[] = {
      {"xterm with sixels, light background",
       {"TERM=xterm"},
       "\x1b[?2;0;1000;1000S\x1b]11;rgb:ffff/ffff/ffff\x1b\\\x1b[?63;1;2;4;6;9;15;22c",
       0ms,
       Shown::sixels,
       false},
      {"kitty, dark background",
       {"TERM=xterm-256color", "COLORTERM=truecolor"},
       "\x1b_Gi=31;OK\x1b\\\x1bP>|kitty(0.26.5)\x1b\\\x1b[?2026;2$y\x1b[6;20;10t"
       "\x1b]11;rgb:0000/0000/0000\x1b\\\x1b[?62;c",
       0ms,
       Shown::kitty,
       true},
      {"plain xterm", {"TERM=xterm"}, "\x1b[?2026;0$y\x1b[?1;2c", 0ms, Shown::blocks, true},
      {"a terminal known to draw sextants",
       {"TERM=xterm-256color"},
       "\x1bP>|WezTerm 20230712\x1b\\\x1b[?65;1;9c",
       0ms,
       Shown::sextants,
       true},
      {"silence: the environment", {"TERM=xterm-kitty"}, "", 0ms, Shown::kitty, true},
      {"silence, a plain terminal", {"TERM=xterm-256color"}, "", 0ms, Shown::blocks, true},
      {"garbage",
       {"TERM=xterm-256color"},
       "\x1b[?1;2;99999999c\x1b]11;rgb:zz/00/00\x07\x1b_Gi=31;EINVAL\x1b\\\x1b[?2;3;0;0S",
       0ms,
       Shown::blocks,
       true},
      {"a partial answer", {"TERM=xterm"}, "\x1b]11;rgb:ffff/ff", 0ms, Shown::blocks, true},
      {"a late answer",
       {"TERM=xterm"},
       "\x1b]11;rgb:ffff/ffff/ffff\x07\x1b[?63;4c",
       400ms,
       Shown::blocks,
       true},
  };
  for (const AskingCase& c : cases) {
    SCOPED_TRACE(c.name);
    int master = -1;
    int slave = -1;
    // The pixel fields stay zero, so the window size tells the program only columns and rows.
    winsize size{};
    size.ws_col = 100;
    size.ws_row = 30;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    {
      // The block ends the played terminal, and with it the thread, before the descriptors are
      // closed.
      PlayedTerminal terminal(master, c.answer, c.delay);
      testing::TestPlatform platform;
      Screen screen(platform, 25, ColourModel::sixteen_colour);
      // Figures a pixel or two across, which no cell shows whole.
      for (int y = 3; y < PLANE_HEIGHT; y += 37) {
        for (int x = 5; x < PLANE_WIDTH; x += 53) screen.plane.pixels[y * PLANE_WIDTH + x] = 7;
      }
      // Colour 6 of the machine is the terminal's 33, which the check of the final text looks for.
      set_text_colour(screen, 6);
      write_text(screen, "HELLO");

      TerminalFrontendSettings settings;
      settings.output_fd = slave;
      settings.input_fd = slave;
      settings.environment = c.environment;
      settings.frame_interval = {};
      settings.rest_per_busy = 0;
      const auto start = std::chrono::steady_clock::now();
      auto made = make_terminal_frontend(settings, Font::builtin());
      const auto took = std::chrono::steady_clock::now() - start;
      ASSERT_TRUE(made) << made.failure().message;
      auto& frontend = *made;
      // Only a bound on a hang: the wait itself is TERMINAL_ANSWER_TIMEOUT_MS.
      EXPECT_LT(took, 2s) << "the start waited for answers that do not come";
      // The start's output is taken and dropped, so that shown_by judges the frame alone: a query
      // can begin with the same bytes as a picture.
      terminal.take(slave);

      frontend->show(screen, 0);
      const std::string frame = terminal.take(slave);
      EXPECT_STREQ(name_of(shown_by(frame)), name_of(c.shown));

      // Whatever the terminal sent, none of it is a key; a key typed after it still is, once the
      // terminal has been quiet for a moment (a partial answer is given up then).
      std::this_thread::sleep_for(c.delay + 150ms);
      KeyBuffer keys;
      // By now even the late answer has been written: the wait was 400 + 150 ms, and its delay
      // began before the start returned.
      frontend->gather_keys(keys);
      EXPECT_EQ(keys.size(), 0u) << "the answers became keys";
      terminal.type("x");
      // The key passes through the pseudo-terminal, so it is asked for repeatedly, for about half
      // a second at most.
      for (int i = 0; i < 100 && keys.empty(); ++i) {
        std::this_thread::sleep_for(5ms);
        frontend->gather_keys(keys);
      }
      ASSERT_EQ(keys.size(), 1u);
      EXPECT_EQ(keys.at(0).bytes[0], 'x');

      // The final text in its colours only on a dark (or unknown) background; on a light one in
      // the terminal's own colours, with no colour of the machine's at all.
      frontend->finish(screen);
      const std::string end = terminal.take(slave);
      ASSERT_NE(end.find("HELLO"), std::string::npos);
      EXPECT_EQ(end.find("\x1b[0;33mHELLO") != std::string::npos, c.coloured_final_text);
      // The line before looks for the one expected colour right before the text; this one looks
      // for any foreground colour from 30 to 37 set after a reset, so that on a light background
      // none may appear anywhere.
      EXPECT_EQ(end.find("\x1b[0;3") != std::string::npos, c.coloured_final_text);
      // The frontend goes while its descriptor is open and the other end is still being read, so
      // anything it writes at its end has somewhere to go.
      frontend.reset();
    }
    close(master);
    close(slave);
  }
}

}  // namespace
}  // namespace velumo
