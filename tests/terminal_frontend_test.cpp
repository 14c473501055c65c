// The terminal display: the final text, the picture's place and means, the pacing of frames, and
// the frontend itself on a pseudo-terminal.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include "support/descriptor_reader.hpp"
#include "support/terminal_modes.hpp"

#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/glyphs/font.hpp"
#include "host/terminal/final_text.hpp"
#include "host/terminal/frame_pacer.hpp"
#include "host/terminal/picture_layout.hpp"
#include "host/terminal/terminal_frontend.hpp"
#include "services/screen/screen.hpp"
#include "support/test_platform.hpp"

namespace velumo {

using testing::modes_of;
using testing::same_modes;
namespace {

// ---- The final text -------------------------------------------------------------------------

// Bytes written at a place in a colour; a Shift-JIS lead byte takes the byte after it, and one at
// the very end stands for itself, as the screen's text output has them.
struct Write {
  int row, column, colour;
  std::string bytes;
};

struct FinalTextCase {
  const char* name;
  std::vector<Write> writes;
  int cursor_row, cursor_column;
  int terminal_columns;
  std::string expected;
};

TextLayer layer_of(const FinalTextCase& c) {
  TextLayer text(25);
  for (const Write& w : c.writes) {
    text.move_cursor(w.row, w.column);
    text.set_colour(static_cast<std::uint8_t>(w.colour));
    for (std::size_t i = 0; i < w.bytes.size(); ++i) {
      const auto byte = static_cast<std::uint8_t>(w.bytes[i]);
      const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
      if (lead && i + 1 < w.bytes.size()) {
        text.put_double(byte, static_cast<std::uint8_t>(w.bytes[++i]));
      } else {
        text.put_single(byte);
      }
    }
  }
  text.move_cursor(c.cursor_row, c.cursor_column);
  return text;
}

// Escapes shown readably in a failure message.
std::string visible(const std::string& bytes) {
  std::string out;
  for (const char ch : bytes) {
    if (ch == '\x1b') {
      out += "\\e";
    } else if (ch == '\r') {
      out += "\\r";
    } else if (ch == '\n') {
      out += "\\n";
    } else {
      out += ch;
    }
  }
  return out;
}

TEST(FinalText, WritesTheRowsAsTheScreenShowsThemAndPutsTheCursorWhereTheTextCursorStood) {
  const FinalTextCase cases[] = {
      {"a message in the usual colour, the cursor after it",
       {{2, 3, 7, "HELLO"}},
       2,
       8,
       80,
       "\r\x1b[K\r\n\x1b[K  HELLO\x1b[8G"},
      {"colours as the terminal's eight, reverse and blink; a reversed blank is kept",
       {{1, 1, 4, "R"}, {1, 2, 1, "B"}, {1, 3, 2, "G"}, {1, 4, 17, "K"}, {1, 5, 15, " "}},
       1,
       6,
       80,
       "\r\x1b[K\x1b[0;31mR\x1b[0;34mB\x1b[0;32mG\x1b[0;34;5mK\x1b[0;7m \x1b[0m\x1b[6G"},
      {"blanks keep the attributes they stand between, and trailing blanks go",
       {{1, 1, 3, "A"}, {1, 2, 5, "  "}, {1, 4, 3, "B"}, {1, 5, 6, "   "}},
       1,
       1,
       80,
       "\r\x1b[K\x1b[0;36mA  B\x1b[0m\x1b[1G"},
      {"a double-byte character, and the column pinned after it whatever its width",
       {{1, 1, 7, "\x82\xA0x\x85\x40y"}},
       1,
       7,
       80,
       "\r\x1b[K\xE3\x81\x82\x1b[3Gx\xE2\x96\xA1\x1b[6Gy\x1b[7G"},
      {"single-byte codes as the screen draws them: no control byte reaches the terminal",
       {{1, 1, 7, "\x5C\x07\xB1\xF1"}},
       1,
       5,
       80,
       "\r\x1b[K\xC2\xA5\x1b[2G\xE2\x90\x87\x1b[3G\xEF\xBD\xB1\x1b[4G\xEF\xBF\xBD\x1b[5G"},
      {"a terminal narrower than the grid cuts the rows; a character that would not fit goes",
       {{1, 1, 7, "0123456789ABC"}, {2, 10, 7, "\x82\xA0"}},
       2,
       12,
       10,
       "\r\x1b[K0123456789\r\n\x1b[K\x1b[10G"},
      {"rows down to the cursor when it stands below the text",
       {{1, 1, 7, "A"}},
       4,
       1,
       80,
       "\r\x1b[KA\r\n\x1b[K\r\n\x1b[K\r\n\x1b[K\x1b[1G"},
      {"rows down to the text when it stands below the cursor; column 81 is the last one",
       {{3, 1, 7, "Z"}},
       1,
       81,
       80,
       "\r\x1b[K\r\n\x1b[K\r\n\x1b[KZ\x1b[2A\x1b[80G"},
  };
  for (const FinalTextCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TextLayer text = layer_of(c);
    EXPECT_EQ(visible(final_text(text, c.terminal_columns)), visible(c.expected));
  }
}

// ---- Where the picture goes, and by which means ---------------------------------------------

TEST(PictureLayout, FillsTheTerminalAtTheFramesShapeCentredSharpWherePixelsAllowAndWhole) {
  struct Case {
    const char* name;
    PictureKind kind;
    TerminalSize size;
    PictureLayout expected;
    TerminalAbilities abilities = {};
  };
  TerminalAbilities large_sixels;
  large_sixels.largest_sixel_width = 1280;
  large_sixels.largest_sixel_height = 1024;
  TerminalAbilities measured_cells;
  measured_cells.cell_pixel_width = 7;
  measured_cells.cell_pixel_height = 15;
  TerminalAbilities huge_cells;
  huge_cells.cell_pixel_width = 1500;
  huge_cells.cell_pixel_height = 3000;
  const Case cases[] = {
      {"symbols, 80 x 24, no pixel size: a cell for each text cell there is room for",
       PictureKind::symbols,
       {80, 24, 0, 0},
       {1, 1, 80, 24, 8, 16}},
      {"symbols, wide terminal: 80 x 25 cells centred, one for each text cell",
       PictureKind::symbols,
       {200, 30, 0, 0},
       {61, 3, 80, 25, 8, 16}},
      {"symbols, twice 80 x 25 and more: twice the cells, two by two for each text cell",
       PictureKind::symbols,
       {200, 60, 0, 0},
       {21, 6, 160, 50, 8, 16}},
      {"symbols, tall terminal: centred down",
       PictureKind::symbols,
       {80, 60, 0, 0},
       {1, 18, 80, 25, 8, 16}},
      {"symbols on the cells the terminal measures",
       PictureKind::symbols,
       {100, 30, 1000, 600},
       {11, 3, 80, 25, 10, 20}},
      {"symbols on fewer than 25 rows: 80 columns still, centred",
       PictureKind::symbols,
       {100, 24, 1000, 480},
       {11, 1, 80, 24, 10, 20}},
      {"symbols on fewer than 80 columns: every one, 25 rows",
       PictureKind::symbols,
       {60, 40, 0, 0},
       {1, 8, 60, 25, 8, 16}},
      {"symbols on the smallest terminal", PictureKind::symbols, {1, 1, 0, 0}, {1, 1, 1, 1, 8, 16}},
      {"kitty: whole scale 1, the bottom row left free",
       PictureKind::kitty,
       {100, 30, 1000, 600},
       {19, 5, 64, 20, 10, 20, 1, 0, 0}},
      {"kitty: whole scale 2, no limit of its own",
       PictureKind::kitty,
       {200, 60, 2000, 1200},
       {37, 10, 128, 40, 10, 20, 2, 0, 0, 1280, 800}},
      {"sixels: whole scale 2 where the terminal takes images that large",
       PictureKind::sixels,
       {160, 40, 1280, 840},
       {1, 1, 160, 39, 8, 21, 2, 0, 8, 1280, 800},
       large_sixels},
      {"sixels: 2x is past the largest sixel image of 1000 x 1000, so 1x, in whole bands",
       PictureKind::sixels,
       {200, 60, 2000, 1200},
       {69, 20, 64, 21, 10, 20, 1, 0, 10}},
      {"sixels on 7 x 15 cells the terminal answered: padded to whole cells, centred in them",
       PictureKind::sixels,
       {100, 30, 0, 0},
       {5, 2, 92, 27, 7, 15, 1, 2, 1},
       measured_cells},
      {"sixels in a terminal too small for 1x: the whole frame reduced to the rows there are",
       PictureKind::sixels,
       {40, 12, 320, 192},
       {3, 1, 35, 11, 8, 16, 0, 1, 0, 278, 174}},
      {"sixels in xterm as a VT340 at 100 x 40 (600 x 520): reduced to its width",
       PictureKind::sixels,
       {100, 40, 600, 520},
       {1, 5, 100, 30, 6, 13, 0, 0, 7, 600, 375}},
      {"kitty in a terminal too small for 1x: reduced too",
       PictureKind::kitty,
       {80, 24, 640, 384},
       {4, 1, 74, 23, 8, 16, 0, 2, 0, 588, 368}},
      // What no real screen can have is not believed: the next source of the cell's size.
      {"a window of 65535 x 65535 pixels: the cells the terminal answered",
       PictureKind::kitty,
       {100, 30, 65535, 65535},
       {5, 2, 92, 27, 7, 15, 1, 2, 2},
       measured_cells},
      {"cells too large for any screen: the usual cell",
       PictureKind::kitty,
       {80, 30, 0, 0},
       {1, 3, 80, 25, 8, 16, 1, 0, 0},
       huge_cells},
      {"cells of one pixel: the usual cell",
       PictureKind::kitty,
       {80, 30, 80, 30},
       {1, 3, 80, 25, 8, 16, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PictureLayout got = fit_picture(c.kind, c.size, c.abilities);
    EXPECT_EQ(got.column, c.expected.column);
    EXPECT_EQ(got.row, c.expected.row);
    EXPECT_EQ(got.columns, c.expected.columns);
    EXPECT_EQ(got.rows, c.expected.rows);
    EXPECT_EQ(got.cell_width, c.expected.cell_width);
    EXPECT_EQ(got.cell_height, c.expected.cell_height);
    if (c.kind == PictureKind::symbols) continue;
    EXPECT_EQ(got.scale, c.expected.scale);
    EXPECT_EQ(got.frame_x, c.expected.frame_x);
    EXPECT_EQ(got.frame_y, c.expected.frame_y);
    EXPECT_EQ(got.shown_width, c.expected.shown_width);
    EXPECT_EQ(got.shown_height, c.expected.shown_height);
    EXPECT_LE(got.image_width(), c.size.columns * got.cell_width) << "inside the window";
  }
}

TEST(PictureChoice, TakesTheBestTheTerminalHasUnlessTheUserAsked) {
  struct Case {
    TerminalMode requested;
    TerminalAbilities abilities;  // kitty, sixels, direct, 256, 16
    PictureKind kind;
    ColourDepth depth;  // looked at for symbols only
    bool kitty_edits = false;
  };
  const auto kitty = [](bool sixels, bool edits, bool multiplexed) {
    TerminalAbilities abilities{true, sixels, true, true, true};
    abilities.kitty_frame_edits = edits;
    abilities.multiplexed = multiplexed;
    return abilities;
  };
  const Case cases[] = {
      {TerminalMode::automatic, kitty(true, true, false), PictureKind::kitty, {}, true},
      // Konsole: kitty images without edits, and sixels.
      {TerminalMode::automatic, kitty(true, false, false), PictureKind::kitty, {}, false},
      {TerminalMode::automatic, kitty(false, false, false), PictureKind::kitty, {}, false},
      {TerminalMode::kitty, kitty(true, false, false), PictureKind::kitty, {}, false},
      // Through a multiplexer kitty images are never drawn, asked for or not.
      {TerminalMode::kitty, kitty(false, true, true), PictureKind::symbols, ColourDepth::direct},
      {TerminalMode::kitty, kitty(true, true, true), PictureKind::sixels, {}},
      {TerminalMode::automatic, {false, true, false, true, true}, PictureKind::sixels, {}},
      {TerminalMode::automatic,
       {false, false, true, true, true},
       PictureKind::symbols,
       ColourDepth::direct},
      {TerminalMode::automatic,
       {false, false, false, true, true},
       PictureKind::symbols,
       ColourDepth::indexed_256},
      {TerminalMode::automatic,
       {false, false, false, false, true},
       PictureKind::symbols,
       ColourDepth::indexed_16},
      {TerminalMode::automatic, {}, PictureKind::symbols, ColourDepth::two_colours},
      {TerminalMode::symbols,
       {true, true, false, true, true},
       PictureKind::symbols,
       ColourDepth::indexed_256},
      {TerminalMode::kitty, {false, false, false, false, true}, PictureKind::kitty, {}},
      {TerminalMode::sixels, {true, false, true, true, true}, PictureKind::sixels, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "requested " << static_cast<int>(c.requested) << ", case " << (&c - cases));
    const PictureChoice got = choose_picture(c.requested, c.abilities);
    EXPECT_EQ(got.kind, c.kind);
    if (c.kind == PictureKind::symbols) {
      EXPECT_EQ(got.depth, c.depth);
    }
    if (c.kind == PictureKind::kitty) {
      EXPECT_EQ(got.kitty_edits, c.kitty_edits);
    }
  }
}

// ---- Pacing ---------------------------------------------------------------------------------

// Only the processor's work is rested for: a write held up by a terminal that takes its bytes in
// bursts costs this process nothing, and the next frame still goes at the interval.
TEST(FramePacer, WaitsAboutTheIntervalOrThreeTimesTheLastFramesWorkAfterItsEnd) {
  using std::chrono::milliseconds;
  struct Case {
    int busy_ms;      // from the start of a frame to the end of its write
    int work_ms;      // the processor's time within it
    int next_due_ms;  // from the start of that frame
  };
  // A frame that rests for less than the interval may go an eighth of it early: at 29 ms.
  const Case cases[] = {{0, 0, 29},  {5, 5, 29},   {7, 7, 29},      {8, 8, 32},
                        {9, 9, 36},  {20, 20, 80}, {100, 100, 400}, {20, 2, 29},
                        {30, 1, 33}, {40, 1, 43},  {20, 8, 44}};
  const FramePacer::Clock::time_point start{std::chrono::seconds(1000)};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "busy " << c.busy_ms << " ms, work " << c.work_ms);
    FramePacer pacer(milliseconds(33), 3);
    EXPECT_TRUE(pacer.due(start)) << "the first frame goes at once";
    pacer.sent(start, start + milliseconds(c.busy_ms), milliseconds(c.work_ms));
    EXPECT_FALSE(pacer.due(start + milliseconds(c.next_due_ms - 1)));
    EXPECT_TRUE(pacer.due(start + milliseconds(c.next_due_ms)));
  }
}

// Looked at only on the platform's ticks (every 16.7 ms), a little after each frame was due, the
// frames still come every other tick: the interval runs from when a frame was due. Frames that
// have fallen further behind than an interval start the count anew and never come in a burst.
TEST(FramePacer, KeepsItsCadenceWhenLookedAtOnlyOnTicks) {
  using std::chrono::microseconds;
  using std::chrono::milliseconds;
  const FramePacer::Clock::time_point start{std::chrono::seconds(1000)};
  FramePacer pacer(milliseconds(33), 3);
  int sent = 0;
  for (int tick = 0; tick < 60; ++tick) {
    // Each look comes between 100 and 900 us after its tick, and takes 200 us of work.
    const auto now = start + microseconds(16'667 * tick + (tick % 4 == 0 ? 900 : 100));
    if (!pacer.due(now)) continue;
    pacer.sent(now, now + microseconds(200), microseconds(200));
    ++sent;
  }
  EXPECT_EQ(sent, 30) << "a second of ticks";

  FramePacer behind(milliseconds(33), 3);
  behind.sent(start, start, {});
  const auto late = start + milliseconds(200);
  ASSERT_TRUE(behind.due(late));
  behind.sent(late, late, {});
  EXPECT_FALSE(behind.due(late + milliseconds(28)));
  EXPECT_TRUE(behind.due(late + milliseconds(29)));
}

// The processor time of the thread grows with work and not with time asleep.
TEST(FramePacer, ThreadProcessorTimeCountsWorkNotSleep) {
  const auto before = thread_processor_time();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto slept = thread_processor_time() - before;
  EXPECT_LT(slept, std::chrono::milliseconds(25));
  // A clock that never moves would pass the above: spinning must show.
  volatile unsigned long sink = 0;
  const auto spin_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
  while (std::chrono::steady_clock::now() < spin_end) sink = sink + 1;
  EXPECT_GT(thread_processor_time() - before, slept);
}

// ---- The frontend on a pseudo-terminal ------------------------------------------------------

constexpr char FRAME_START[] = "\x1b[?2026h";
constexpr char CLEAR[] = "\x1b[2J";

int count_of(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// A pseudo-terminal whose output is read all the time, so that a large frame never fills it
// and blocks the writer.
class TerminalOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 24;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    termios modes = modes_of(slave_);
    modes.c_lflag |= ICANON | ECHO | ISIG;
    ASSERT_EQ(tcsetattr(slave_, TCSANOW, &modes), 0);
    original_ = modes_of(slave_);
    reader_.emplace(master_);
  }
  void TearDown() override {
    reader_.reset();
    close(master_);
    close(slave_);
  }

  // By default a terminal known to take synchronized updates: every frame comes between their
  // marks.
  std::unique_ptr<InteractiveFrontend> make_frontend(std::vector<std::string> environment = {
                                                         "TERM=foot", "COLORTERM=truecolor"}) {
    TerminalFrontendSettings settings;
    settings.mode = TerminalMode::symbols;
    settings.output_fd = slave_;
    settings.input_fd = slave_;
    settings.environment = std::move(environment);
    // Every show may send: what is sent then depends on the screen alone.
    settings.frame_interval = {};
    settings.rest_per_busy = 0;
    auto frontend = make_terminal_frontend(settings, Font::builtin());
    EXPECT_TRUE(frontend) << frontend.failure().message;
    return frontend ? std::move(*frontend) : nullptr;
  }

  // Everything written since the last call: a mark written after it shows that all has come.
  std::string take_output() {
    const std::string mark = "<mark " + std::to_string(++marks_) + ">";
    EXPECT_EQ(write(slave_, mark.data(), mark.size()), static_cast<ssize_t>(mark.size()));
    for (int i = 0; i < 500; ++i) {
      if (std::optional<std::string> got = reader_->take_before(mark)) return *got;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "the terminal's output did not arrive";
    return {};
  }

  void resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
    // The terminal signals its own foreground process group, which this test is not.
    raise(SIGWINCH);
  }

  int master_ = -1;
  int slave_ = -1;
  termios original_{};
  std::optional<testing::DescriptorReader> reader_;
  int marks_ = 0;
  testing::TestPlatform platform_;
};

TEST_F(TerminalOnPty, SendsAFrameOnlyWhenWhatIsShownChangedOrTheTerminalDid) {
  Screen screen(platform_, 25, ColourModel::sixteen_colour);
  auto frontend = make_frontend();
  ASSERT_TRUE(frontend);
  EXPECT_TRUE(frontend->shows_frames());
  EXPECT_TRUE(frontend->leaves_text_visible());

  frontend->show(screen, 0);
  std::string out = take_output();
  EXPECT_EQ(count_of(out, FRAME_START), 1);
  EXPECT_NE(out.find(CLEAR), std::string::npos) << "the first frame starts on a clear screen";

  frontend->show(screen, 0);
  frontend->show(screen, 0);
  EXPECT_EQ(count_of(take_output(), FRAME_START), 0) << "the same picture again";

  // A palette entry that no pixel uses changes the machine's state, not the picture.
  screen.plane.palette[9] = 3;
  frontend->show(screen, 0);
  EXPECT_EQ(count_of(take_output(), FRAME_START), 0);

  // A block of figures in the middle of the plane.
  for (int y = 180; y < 220; ++y) {
    for (int x = 300; x < 340; ++x) screen.plane.pixels[y * PLANE_WIDTH + x] = 4;
  }
  frontend->show(screen, 0);
  out = take_output();
  EXPECT_EQ(count_of(out, FRAME_START), 1);
  EXPECT_EQ(out.find(CLEAR), std::string::npos) << "a new frame is drawn over the last one";
  // The picture is 80 x 24 cells, one for each text cell but of the blank function-key row.
  // The block covers pixels 300..339 across (columns 38..43 of the terminal) and rows 180..219
  // (text rows 12..14, the same rows of the terminal).
  EXPECT_NE(out.find("\x1b[12;38H"), std::string::npos) << "the cells of the block are drawn";
  for (const char* untouched : {"\x1b[1;", "\x1b[24;", ";2H", ";50H"}) {
    EXPECT_EQ(out.find(untouched), std::string::npos) << "cells that did not change are left out";
  }

  // The palette makes those pixels another colour: the same state of the plane, another picture.
  screen.plane.palette[4] = 2;
  frontend->show(screen, 0);
  EXPECT_EQ(count_of(take_output(), FRAME_START), 1);

  // A smaller terminal: the picture again, cleared and fitted to 40 x 12, the text's first 40
  // columns and the 12 rows that remain where the blank ones from the bottom give way.
  resize(40, 12);
  frontend->show(screen, 0);
  out = take_output();
  EXPECT_EQ(count_of(out, FRAME_START), 1);
  EXPECT_NE(out.find(CLEAR), std::string::npos);
  EXPECT_NE(out.find("\x1b[12;1H"), std::string::npos) << "the bottom row is drawn";
  EXPECT_EQ(out.find("\x1b[13;"), std::string::npos) << "nothing below the terminal's last row";

  frontend->show(screen, 0);
  EXPECT_EQ(count_of(take_output(), FRAME_START), 0);
}

TEST_F(TerminalOnPty, TheEndLeavesTheFinalTextOnTheTerminalsOwnScreenAndItsModesAsTheyWere) {
  Screen screen(platform_, 25, ColourModel::sixteen_colour);
  auto frontend = make_frontend();
  ASSERT_TRUE(frontend);
  EXPECT_FALSE(same_modes(modes_of(slave_), original_)) << "raw while the display runs";
  ASSERT_TRUE(frontend->can_deliver_keys());

  write_text(screen, "BYE");
  frontend->show(screen, 0);
  take_output();

  frontend->finish(screen);
  const std::string out = take_output();
  EXPECT_TRUE(same_modes(modes_of(slave_), original_));
  const auto leave = out.find("\x1b[?1049l");
  const auto text = out.find("BYE");
  ASSERT_NE(leave, std::string::npos) << "the alternate screen is left";
  ASSERT_NE(text, std::string::npos) << "the final text is written";
  EXPECT_LT(leave, text) << "the text goes onto the terminal's own screen, where it stays";
  EXPECT_EQ(out.substr(out.size() - 6), "\x1b[?25h") << "the cursor shows at the end";

  // Nothing more from it, and the modes stay given back when it goes.
  frontend->show(screen, 1'000'000'000);
  frontend.reset();
  EXPECT_EQ(take_output(), "");
  EXPECT_TRUE(same_modes(modes_of(slave_), original_));
}

// A synchronized update is begun only where the terminal takes them, and every end follows a
// beginning: a terminal that takes them complains of an end alone, at every frame and at the end.
TEST_F(TerminalOnPty, SynchronizedUpdatesOnlyWhereTheTerminalTakesThemAndNoEndWithoutABeginning) {
  for (const char* term : {"TERM=foot", "TERM=xterm-256color"}) {
    SCOPED_TRACE(term);
    const bool synchronizes = std::string(term) == "TERM=foot";
    Screen screen(platform_, 25, ColourModel::sixteen_colour);
    auto frontend = make_frontend({term, "COLORTERM=truecolor"});
    ASSERT_TRUE(frontend);
    frontend->show(screen, 0);
    write_text(screen, "BYE");
    frontend->show(screen, 0);
    frontend->finish(screen);
    const std::string out = take_output();
    EXPECT_EQ(count_of(out, FRAME_START), synchronizes ? 2 : 0);
    // Beginnings and ends in turn, from a beginning to an end.
    bool pending = false;
    for (std::size_t at = out.find("\x1b[?2026"); at != std::string::npos;
         at = out.find("\x1b[?2026", at + 1)) {
      if (out.compare(at + 7, 1, "h") != 0 && out.compare(at + 7, 1, "l") != 0) continue;  // asked
      const bool begins = out.compare(at, 8, FRAME_START) == 0;
      EXPECT_NE(begins, pending) << (begins ? "a beginning inside" : "an end outside")
                                 << " an update at byte " << at;
      pending = begins;
    }
    EXPECT_FALSE(pending) << "an update left open";
  }
}

TEST(TerminalFrontend, RefusesWhatIsNoTerminalInOneLine) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TerminalFrontendSettings settings;
  settings.output_fd = fds[1];
  settings.input_fd = -1;
  const auto frontend = make_terminal_frontend(settings, Font::builtin());
  EXPECT_FALSE(frontend);
  const std::string& error = frontend.failure().message;
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(error.find('\n'), std::string::npos);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace velumo
