// The composer keeps its frame exactly as compose_frame would give it, composing only the blocks
// whose inputs changed, and reports exactly the blocks whose pixels changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "host/frame/changed_blocks.hpp"
#include "host/frame/frame.hpp"
#include "host/frame/frame_composer.hpp"
#include "host/glyphs/font.hpp"
#include "support/screen_fixture.hpp"

namespace velumo::testing {
namespace {

constexpr std::uint64_t MS = 1'000'000;

// "日本語いの" in Shift-JIS: the last two share their lead byte, so that writing one over the
// other changes only the right half's cell.
const std::string DOUBLE_BYTE = "\x93\xfa\x96\x7b\x8c\xea\x82\xa2\x82\xcc";

std::string describe(const ChangedBlocks& blocks) {
  std::ostringstream out;
  for (int down = 0; down < CHANGE_BLOCKS_DOWN; ++down) {
    for (int across = 0; across < CHANGE_BLOCKS_ACROSS; ++across) {
      if (blocks.test(across, down)) out << " (" << across << "," << down << ")";
    }
  }
  return out.str();
}

// Random operations on a real screen, of the kinds that change what it shows.
class ScreenScrambler {
 public:
  ScreenScrambler(Screen& screen, std::uint32_t seed) : screen_(screen), random_(seed) {}

  void one_step() {
    const int operations = pick(1, 4);
    for (int i = 0; i < operations; ++i) one_operation();
  }

  // Where the blink phase is: moves on by up to 0.4 s a step.
  std::uint64_t timeline_ns() const { return now_ns_; }
  void advance_time() { now_ns_ += static_cast<std::uint64_t>(pick(0, 400)) * MS; }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // Anywhere, or often one of a few places, so that texts land on the same cells again.
  void move_somewhere() {
    const int rows = screen_.text.text_rows();
    const bool again = pick(0, 1) == 0;
    const int row = again ? std::min(pick(1, 3) * 7, rows) : pick(1, rows);
    const int column = again ? std::array{1, 2, 41, 79, 80}[pick(0, 4)] : pick(1, TEXT_COLUMNS);
    set_text_position(screen_, static_cast<std::int16_t>(row), static_cast<std::int16_t>(column));
  }

  void one_operation() {
    const int limit = palette_size(screen_.plane.model);
    switch (pick(0, 19)) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4: {  // a small figure: a few points close together
        const int x = pick(-4, PLANE_WIDTH + 3), y = pick(-4, PLANE_HEIGHT + 3);
        const auto colour = static_cast<std::int16_t>(pick(0, 15));
        for (int p = pick(1, 12); p > 0; --p) {
          plot_point(screen_, Single(static_cast<float>(x + pick(-6, 6))),
                     Single(static_cast<float>(y + pick(-6, 6))), colour);
        }
        break;
      }
      case 5:
      case 6:
      case 7:  // the flicker: one palette entry
        set_palette_entry(screen_, static_cast<std::int16_t>(pick(0, limit - 1)),
                          pick(0, limit - 1));
        break;
      case 8:
      case 9:
      case 10:
      case 11: {  // a text somewhere, in any colour, reverse, blinking
        move_somewhere();
        set_text_colour(screen_, static_cast<std::int16_t>(pick(0, 1) ? 7 : pick(0, 31)));
        write_text(screen_, random_text());
        break;
      }
      case 12:  // a report of the system's own, which may scroll the screen
        write_console_text(screen_, random_text() + (pick(0, 1) ? "\r\n" : ""));
        break;
      case 13:  // a double-byte character half overwritten by a single-byte one
        move_somewhere();
        write_text(screen_, pick(0, 1) ? "x" : " ");
        break;
      case 14:
        if (pick(0, 9) == 0) clear_screen(screen_);
        break;
      case 15:
        if (pick(0, 4) == 0) reset_palette(screen_);
        break;
      case 16:
        if (pick(0, 9) == 0) screen_.plane.shown = !screen_.plane.shown;
        break;
      default:
        advance_time();
        break;
    }
  }

  std::string random_text() {
    std::string text;
    for (int n = pick(0, 12); n > 0; --n) {
      switch (pick(0, 5)) {
        case 0:
          text += DOUBLE_BYTE.substr(static_cast<std::size_t>(pick(0, 4)) * 2, 2);
          break;
        case 1:
          text += ' ';
          break;
        default:
          text += static_cast<char>(pick(0x21, 0x7E));
          break;
      }
    }
    if (pick(0, 9) == 0) text += DOUBLE_BYTE[0];  // a lead byte with no trail byte
    return text;
  }

  Screen& screen_;
  std::mt19937 random_;
  std::uint64_t now_ns_ = 0;
};

struct ScreenCase {
  const char* name;
  int rows;
  ColourModel model;
};

// How a reader's marks compared with the blocks that really changed, over a run.
struct MarkTally {
  std::size_t differing = 0;  // blocks that changed
  std::size_t unchanged_marked = 0;

  // Every block in which the frames differ must be marked; a marked block that kept its pixels
  // costs a reader a little and is counted.
  void check(const ChangedBlocks& marked, const Frame& before, const Frame& after) {
    ChangedBlocks changed;
    compare_frames(before, after, changed);
    ChangedBlocks missed;
    changed.for_each([&](int across, int down) {
      if (!marked.test(across, down)) missed.mark(across, down);
    });
    EXPECT_EQ(describe(missed), "") << "changed blocks left unmarked";
    differing += changed.count();
    unchanged_marked += marked.count() - (changed.count() - missed.count());
  }
};

TEST(FrameComposer, KeepsTheComposedFrameAndMarksEveryBlockThatChanged) {
  const ScreenCase cases[] = {
      {"25 rows, 16 colours", 25, ColourModel::sixteen_colour},
      {"20 rows, 16 colours", 20, ColourModel::sixteen_colour},
      {"25 rows, 8 colours", 25, ColourModel::eight_colour},
      {"20 rows, 8 colours", 20, ColourModel::eight_colour},
  };
  const Font& font = Font::builtin();
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenFixture fixture(c.rows, c.model);
    ScreenScrambler scrambler(fixture.screen, 1234u + static_cast<std::uint32_t>(c.rows));
    // One reader looks every step, the other every fifth: each one's changes are its own.
    FrameComposer every_step(font), now_and_then(font);
    MarkTally tally;
    Frame before, after, before_slow;
    for (int step = 0; step < 300; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      if (step > 0) scrambler.one_step();
      const std::uint64_t now = scrambler.timeline_ns();
      compose_frame(fixture.screen, font, now, after);

      const ChangedBlocks& changed = every_step.compose(fixture.screen, now);
      ASSERT_TRUE(every_step.frame().pixels == after.pixels);
      if (step == 0) {
        EXPECT_TRUE(changed.all());
      } else {
        tally.check(changed, before, after);
      }
      std::vector<PixelRect> rects;
      changed.rectangles(rects);
      ASSERT_EQ(every_step.changed_rects(), rects);

      if (step % 5 == 0) {
        const ChangedBlocks& slow = now_and_then.compose(fixture.screen, now);
        ASSERT_TRUE(now_and_then.frame().pixels == after.pixels);
        if (step == 0) {
          EXPECT_TRUE(slow.all());
        } else {
          tally.check(slow, before_slow, after);
        }
        before_slow = after;
      }
      std::swap(before, after);
    }
    // Marked but unchanged: only where a change is hidden, such as text in the colour of the
    // plane under it, or a glyph whose dots on a 20-row screen leave one of the cell's two
    // blocks as it was.
    EXPECT_LE(tally.unchanged_marked * 8, tally.differing)
        << tally.unchanged_marked << " unchanged blocks marked, " << tally.differing << " changed";
  }
}

TEST(FrameComposer, ABlinkPhaseFlipRedrawsOnlyTheBlinkingCells) {
  ScreenFixture fixture;
  FrameComposer composer(Font::builtin());
  set_text_position(fixture.screen, 3, 10);
  set_text_colour(fixture.screen, 7 | 16);
  write_text(fixture.screen, "AB");
  set_text_colour(fixture.screen, 7);
  write_text(fixture.screen, "CD");
  composer.compose(fixture.screen, 0);

  const ChangedBlocks& hidden = composer.compose(fixture.screen, 800 * MS);
  EXPECT_EQ(describe(hidden), " (9,2) (10,2)");
  EXPECT_TRUE(composer.frame().pixels ==
              [&] {
                Frame frame;
                compose_frame(fixture.screen, Font::builtin(), 800 * MS, frame);
                return frame;
              }()
                  .pixels);
  EXPECT_FALSE(composer.compose(fixture.screen, 900 * MS).any());
  EXPECT_EQ(describe(composer.compose(fixture.screen, 1100 * MS)), " (9,2) (10,2)");
}

TEST(FrameComposer, APaletteChangeOrAPointRedrawsOnlyTheBlocksWhoseColoursChanged) {
  ScreenFixture fixture;
  FrameComposer composer(Font::builtin());
  plot_point(fixture.screen, Single(17), Single(33), 5);    // block (2, 2)
  plot_point(fixture.screen, Single(630), Single(399), 5);  // block (78, 24)
  plot_point(fixture.screen, Single(300), Single(200), 6);  // block (37, 12)
  composer.compose(fixture.screen, 0);

  EXPECT_EQ(describe(composer.compose(fixture.screen, 0)), "");
  set_palette_entry(fixture.screen, 5, 12);
  EXPECT_EQ(describe(composer.compose(fixture.screen, 0)), " (2,2) (78,24)");
  // Index 0 is in every block but the colour it shows stays: nothing to redraw.
  set_palette_entry(fixture.screen, 0, 0);
  EXPECT_FALSE(composer.compose(fixture.screen, 0).any());
  // A point drawn in an index of the colour it covers changes nothing; but one whose colour was
  // that of the point it covers only after the palette changed with it does.
  plot_point(fixture.screen, Single(300), Single(200), 6);
  EXPECT_FALSE(composer.compose(fixture.screen, 0).any());
  set_palette_entry(fixture.screen, 5, 6);
  plot_point(fixture.screen, Single(17), Single(33), 6);
  EXPECT_EQ(describe(composer.compose(fixture.screen, 0)), " (2,2) (78,24)");
  Frame expected;
  compose_frame(fixture.screen, Font::builtin(), 0, expected);
  EXPECT_TRUE(composer.frame().pixels == expected.pixels);
  composer.forget();
  EXPECT_TRUE(composer.compose(fixture.screen, 0).all());
}

}  // namespace
}  // namespace velumo::testing
