// A --font file that lacks glyphs: the run draws the font's glyphs where it has them and the
// built-in ones everywhere else, as the whole program writes its screenshot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_runner.hpp"
#include "support/virtual_display.hpp"

namespace velumo::testing {
namespace {

const std::string PARTIAL_FONT = std::string(VELUMO_TEST_DATA) + "/font/partial.hex";

struct Shown {
  Picture picture;
  StateDump dump;
};

Shown run_with(const ScratchFolder& scratch, const std::string& name,
               const std::vector<std::string>& font) {
  std::vector<std::string> arguments{"--display=none", "--clock=12:00:00.50", "--duration=20",
                                     "--screenshot=" + scratch.path(name + ".png"),
                                     "--dump-state=" + scratch.path(name + ".txt")};
  arguments.insert(arguments.end(), font.begin(), font.end());
  arguments.insert(arguments.end(), {"@5", "AB", "\xE3\x81\x82"});  // あ
  const ProgramRun run = run_velumo(arguments);
  EXPECT_EQ(run.exit_code, 0) << run.standard_error;
  EXPECT_EQ(run.standard_error, "");
  return {read_png(scratch.path(name + ".png")),
          parse_state_dump(read_file(scratch.path(name + ".txt")))};
}

TEST(FontFallback, APartialFontDrawsItsOwnGlyphsAndTheBuiltInOnesForTheRest) {
  ScratchFolder scratch;
  const Shown builtin = run_with(scratch, "builtin", {});
  const Shown partial = run_with(scratch, "partial", {"--font=" + PARTIAL_FONT});
  ASSERT_EQ(builtin.picture.width, 640);
  ASSERT_EQ(partial.picture.width, 640);
  // The same run: only the glyphs may differ.
  ASSERT_EQ(builtin.dump.cells, partial.dump.cells);
  ASSERT_EQ(builtin.dump.plane, partial.dump.plane);

  // The cells the font has glyphs for: A, and both halves of あ (0x82A0).
  const auto from_the_font = [&](int column, int row) {
    const std::string& cell = partial.dump.cells[row][column];
    return cell.starts_with("s41:") || cell.starts_with("l82:") || cell.starts_with("ra0:");
  };
  int font_cells = 0;
  for (int row = 0; row < partial.dump.text_rows; ++row) {
    for (int column = 0; column < 80; ++column) {
      if (from_the_font(column, row)) ++font_cells;
    }
  }
  ASSERT_EQ(font_cells, 3) << "the message is not on the screen once";

  int differing_in_font_cells = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (builtin.picture.at(x, y) == partial.picture.at(x, y)) continue;
      ASSERT_TRUE(from_the_font(x / 8, y / 16))
          << "the built-in glyph is not drawn at pixel " << x << "," << y << ": cell "
          << partial.dump.cells[y / 16][x / 8];
      ++differing_in_font_cells;
    }
  }
  EXPECT_GT(differing_in_font_cells, 0) << "the font's own glyphs are not drawn";
}

}  // namespace
}  // namespace velumo::testing
