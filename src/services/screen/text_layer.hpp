// The text layer: 80 columns of character cells, 25 or 20 rows, above the graphics plane.
//
// Rows 1..text_rows-1 are the scrolling area; the last row is the function-key line, which never
// scrolls. The layer keeps one rule at all times: a double-byte character fills two neighbouring
// cells of one row, left half then right half, and no half stands without its partner.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace velumo {

class Platform;

inline constexpr int TEXT_COLUMNS = 80;
inline constexpr int TEXT_ROWS_MAX = 25;
inline constexpr std::uint8_t BLANK_CODE = 0x20;
inline constexpr std::uint8_t DEFAULT_TEXT_COLOUR = 7;

struct TextCell {
  enum class Part : std::uint8_t { single, left_half, right_half };
  std::uint8_t code = BLANK_CODE;  // single-byte code; lead byte (left half); trail byte (right)
  std::uint8_t colour = DEFAULT_TEXT_COLOUR;
  Part part = Part::single;

  friend bool operator==(const TextCell&, const TextCell&) = default;
};

inline constexpr TextCell BLANK_CELL{};

class TextLayer {
 public:
  explicit TextLayer(int text_rows = 25);

  int text_rows() const { return text_rows_; }
  int scroll_bottom() const { return text_rows_ - 1; }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }  // 81: past the right edge
  std::uint8_t text_colour() const { return text_colour_; }
  const TextCell& cell(int row, int column) const { return cells_[index(row, column)]; }

  // Primitive steps of the operations; callers check arguments first.
  void move_cursor(int row, int column);
  void set_colour(std::uint8_t colour) { text_colour_ = colour; }
  void blank_scrolling_area();
  void blank_last_row();
  // Writes one character at the cursor (a line end first when it would not fit) and advances.
  void put_single(std::uint8_t code);
  void put_double(std::uint8_t lead, std::uint8_t trail);
  // Writes a run of single-byte characters that fits on the cursor's row, in one block.
  void put_run(std::string_view codes);
  // Column 1 of the next row, or a scroll on the bottom row of the scrolling area or the last row.
  // Returns whether it scrolled.
  bool line_end();
  void scroll_up();

 private:
  static int index(int row, int column) { return (row - 1) * TEXT_COLUMNS + (column - 1); }
  void store(int row, int column, TextCell cell);
  // Frees the partner of any double-byte half in the given cells, which are about to be replaced.
  void release_halves(int row, int first_column, int last_column);

  int text_rows_;
  std::array<TextCell, TEXT_ROWS_MAX * TEXT_COLUMNS> cells_{};
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  std::uint8_t text_colour_ = DEFAULT_TEXT_COLOUR;
};

}  // namespace velumo
