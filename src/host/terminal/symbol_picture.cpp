#include "host/terminal/symbol_picture.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <memory>
#include <vector>

#include "host/terminal/sextant_cells.hpp"
#include "host/terminal/terminal_colours.hpp"
#include "host/terminal/text_characters.hpp"
#include "services/text/utf8.hpp"

namespace velumo {

namespace {

// The frame pixels of a text column.
constexpr int GLYPH_COLUMN_WIDTH = FRAME_WIDTH / TEXT_COLUMNS;

// Half of the largest luminance.
constexpr int BRIGHT = 10 * 128;

// Unchanged cells between two changed ones of a row that are printed again rather than jumped
// over: a cursor position costs as much as a few cells.
constexpr int BRIDGED_CELLS = 2;

// What one terminal cell shows.
struct DrawnCell {
  char32_t character = U' ';
  std::uint32_t foreground = 0;  // 0x00RRGGBB; the same as the background for a blank
  std::uint32_t background = 0;
  std::uint8_t width = 1;  // 2: a wide character, whose right half is the next cell (width 0)
  bool text = false;       // a character of the text layer, not a symbol of the picture

  friend bool operator==(const DrawnCell&, const DrawnCell&) = default;
};

// What the terminal shows where nothing is known: equal to no cell that is drawn.
constexpr DrawnCell UNKNOWN{0xFFFFFFFF, 0, 0, 1, false};

DrawnCell blank(std::uint32_t colour) {
  return {U' ', colour, colour, 1, false};
}

// Which part of the text layer the picture's cells show. On at least as many cells as the text
// has rows and columns, all of it, over the whole frame (`rows` empty, `first_column` 0). On
// fewer, one cell for each text cell shown, with the band of the frame behind it: the text rows
// in `rows` (1-based, top to bottom) and the text columns from `first_column` on.
struct TextView {
  std::vector<int> rows;
  int first_column = 0;

  friend bool operator==(const TextView&, const TextView&) = default;
};

bool row_shows_text(const TextLayer& text, int row) {
  const TextCell* cells = &text.cell(row, 1);
  return std::any_of(cells, cells + TEXT_COLUMNS, shows_something);
}

// The whole rows that give way where the cells have fewer rows than the text: rows showing no
// text first, from the bottom up (the function-key row, which the program leaves blank, is the
// first of them), then as many as must of the top ones, as the text scrolls them away first. The
// whole columns likewise: the picture shows the columns from the first that shows text, or from
// the left where all of it fits, so that only the ends of the longest lines give way.
TextView view_of(const TextLayer& text, const PictureLayout& layout) {
  TextView view;
  const int text_rows = text.text_rows();
  if (layout.rows < text_rows) {
    std::vector<bool> kept(static_cast<std::size_t>(text_rows + 1), true);
    int to_drop = text_rows - layout.rows;
    for (int row = text_rows; row >= 1 && to_drop > 0; --row) {
      if (!row_shows_text(text, row)) {
        kept[static_cast<std::size_t>(row)] = false;
        --to_drop;
      }
    }
    for (int row = 1; row <= text_rows && to_drop > 0; ++row) {
      if (kept[static_cast<std::size_t>(row)]) {
        kept[static_cast<std::size_t>(row)] = false;
        --to_drop;
      }
    }
    for (int row = 1; row <= text_rows; ++row) {
      if (kept[static_cast<std::size_t>(row)]) view.rows.push_back(row);
    }
  }
  if (layout.columns < TEXT_COLUMNS) {
    int first = TEXT_COLUMNS + 1;
    int last = 0;
    for (int row = 1; row <= text_rows; ++row) {
      if (!view.rows.empty() &&
          std::find(view.rows.begin(), view.rows.end(), row) == view.rows.end())
        continue;
      for (int column = 1; column <= TEXT_COLUMNS; ++column) {
        if (!shows_something(text.cell(row, column))) continue;
        first = std::min(first, column);
        last = std::max(last, column);
      }
    }
    view.first_column = 1;
    if (last - first + 1 > layout.columns) {
      view.first_column = first;
    } else if (last > layout.columns) {
      view.first_column = last - layout.columns + 1;
    }
  }
  return view;
}

class SymbolCells final : public TerminalPicture {
 public:
  SymbolCells(const PictureChoice& choice, const PictureLayout& layout, const TextView& view,
              int text_rows)
      : layout_(layout),
        view_(view),
        reduction_(column_spans(view, layout), row_spans(view, text_rows), layout.columns,
                   layout.rows, choice.sextants ? CellSplit::sextants : CellSplit::quadrants),
        colours_(choice.depth),
        all_(choice.sextants ? ALL_SEXTANTS : ALL_QUADRANTS),
        wanted_(cell_count()),
        shown_(cell_count(), UNKNOWN) {
    for (int column = 0; column < layout.columns; ++column) {
      const PixelSpan span = reduction_.frame_columns(column);
      blocks_across_.push_back(
          {span.begin / CHANGE_BLOCK_WIDTH, (span.end - 1) / CHANGE_BLOCK_WIDTH + 1});
    }
    for (int text_column = 1; text_column <= TEXT_COLUMNS; ++text_column) {
      const int x = (text_column - 1) * GLYPH_COLUMN_WIDTH;
      if (view.first_column == 0) {
        text_column_cells_.push_back(
            cells_over(x, x + GLYPH_COLUMN_WIDTH, layout.columns,
                       [&](int c) { return reduction_.frame_columns(c); }));
        continue;
      }
      const int cell = text_column - view.first_column;
      text_column_cells_.push_back(cell >= 0 && cell < layout.columns ? CellRange{cell, cell + 1}
                                                                      : CellRange{0, 0});
    }
    for (int row = 0; row < layout.rows; ++row) {
      const PixelSpan span = reduction_.frame_rows(row);
      blocks_down_.push_back(
          {span.begin / CHANGE_BLOCK_HEIGHT, (span.end - 1) / CHANGE_BLOCK_HEIGHT + 1});
    }
  }

  void draw(const PictureUpdate& update, std::string& out) override {
    find_rows_due(update);
    if (!any_due_) return;
    if (update.whole) {
      reduction_.reduce(update.frame, cells_);
      std::fill(shown_.begin(), shown_.end(), UNKNOWN);
    } else {
      reduce_changed(update);
    }
    for (int row = 0; row < layout_.rows; ++row) {
      if (!row_due_[row]) continue;
      for (int column = 0; column < layout_.columns; ++column) {
        wanted_[at(column, row)] = symbol_of(cells_[at(column, row)]);
      }
    }
    lay_text(update);
    // The attributes before the picture are not known.
    current_foreground_ = current_background_ = UNKNOWN.character;
    for (int row = 0; row < layout_.rows; ++row) {
      if (row_due_[row]) print_row(row, out);
    }
  }

 private:
  struct BlockRange {
    int first, end;
  };
  struct CellRange {
    int first, end;  // empty where the cells do not show the text row or column
  };

  // The frame columns of each cell, where the view shows only some text columns.
  static std::vector<PixelSpan> column_spans(const TextView& view, const PictureLayout& layout) {
    std::vector<PixelSpan> spans;
    if (view.first_column == 0) return spans;
    for (int column = 0; column < layout.columns; ++column) {
      const int x = (view.first_column - 1 + column) * GLYPH_COLUMN_WIDTH;
      spans.push_back({x, x + GLYPH_COLUMN_WIDTH});
    }
    return spans;
  }
  // The frame rows of each cell, where the view shows only some text rows.
  static std::vector<PixelSpan> row_spans(const TextView& view, int text_rows) {
    std::vector<PixelSpan> spans;
    const int height = FRAME_HEIGHT / text_rows;
    for (const int row : view.rows) spans.push_back({(row - 1) * height, row * height});
    return spans;
  }

  std::size_t cell_count() const {
    return static_cast<std::size_t>(layout_.columns) * static_cast<std::size_t>(layout_.rows);
  }
  std::size_t at(int column, int row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(layout_.columns) +
           static_cast<std::size_t>(column);
  }

  // The rows of cells that may show something else: those over a changed block, and all those a
  // text row over a changed block covers (its character and blanks may be on any of them). The
  // text rows to lay again are those over any such row.
  void find_rows_due(const PictureUpdate& update) {
    const int text_rows = update.text.text_rows();
    const int text_height = FRAME_HEIGHT / text_rows;
    if (text_rows != text_rows_of_ranges_) {
      text_rows_of_ranges_ = text_rows;
      std::fill(last_text_.begin(), last_text_.end(), TextCell{0, 0, TextCell::Part::single});
      text_row_cells_.assign(static_cast<std::size_t>(text_rows), CellRange{0, 0});
      for (int text_row = 1; text_row <= text_rows; ++text_row) {
        if (view_.rows.empty()) {
          text_row_cells_[static_cast<std::size_t>(text_row - 1)] =
              cells_over((text_row - 1) * text_height, text_row * text_height, layout_.rows,
                         [&](int r) { return reduction_.frame_rows(r); });
        }
      }
      for (std::size_t cell = 0; cell < view_.rows.size(); ++cell) {
        const int row = static_cast<int>(cell);
        text_row_cells_[static_cast<std::size_t>(view_.rows[cell] - 1)] = {row, row + 1};
      }
    }
    const bool blink_off = blink_hidden(update.timeline_ns);
    const bool blink_turned = blink_off != blink_off_;
    blink_off_ = blink_off;
    any_due_ = update.whole || update.changed.any();
    std::bitset<CHANGE_BLOCKS_DOWN> band_changed;
    for (int band = 0; band < CHANGE_BLOCKS_DOWN; ++band) {
      for (int across = 0; across < CHANGE_BLOCKS_ACROSS && !band_changed[band]; ++across) {
        band_changed[band] = update.whole || update.changed.test(across, band);
      }
    }
    row_due_.assign(static_cast<std::size_t>(layout_.rows), false);
    for (int row = 0; row < layout_.rows; ++row) {
      const BlockRange down = blocks_down_[static_cast<std::size_t>(row)];
      for (int band = down.first; band < down.end; ++band) {
        if (band_changed[band]) row_due_[row] = true;
      }
    }
    for (int text_row = 1; text_row <= text_rows; ++text_row) {
      const int top = (text_row - 1) * text_height;
      bool changed = false;
      for (int band = top / CHANGE_BLOCK_HEIGHT;
           band <= (top + text_height - 1) / CHANGE_BLOCK_HEIGHT; ++band) {
        changed = changed || band_changed[band];
      }
      // Text the frame cannot tell from what was behind it (black on black) changes no pixel:
      // the text rows are looked at themselves, and blinking ones where the blink turned.
      const TextCell* cells = &update.text.cell(text_row, 1);
      TextCell* last = &last_text_[static_cast<std::size_t>((text_row - 1) * TEXT_COLUMNS)];
      if (!std::equal(cells, cells + TEXT_COLUMNS, last)) {
        std::copy(cells, cells + TEXT_COLUMNS, last);
        changed = true;
      }
      if (blink_turned) {
        for (int column = 0; column < TEXT_COLUMNS && !changed; ++column) {
          changed = (cells[column].colour & TEXT_BLINK) != 0;
        }
      }
      if (!changed) continue;
      any_due_ = true;
      const CellRange rows = text_row_cells_[static_cast<std::size_t>(text_row - 1)];
      for (int row = rows.first; row < rows.end; ++row) row_due_[row] = true;
    }
  }

  // The cells over the changed blocks, reduced anew; the others keep what they had.
  void reduce_changed(const PictureUpdate& update) {
    for (int row = 0; row < layout_.rows; ++row) {
      if (!row_due_[row]) continue;
      std::bitset<CHANGE_BLOCKS_ACROSS> changed;
      const BlockRange down = blocks_down_[static_cast<std::size_t>(row)];
      for (int block_row = down.first; block_row < down.end; ++block_row) {
        for (int across = 0; across < CHANGE_BLOCKS_ACROSS; ++across) {
          if (update.changed.test(across, block_row)) changed.set(static_cast<std::size_t>(across));
        }
      }
      if (changed.none()) continue;
      for (int column = 0; column < layout_.columns; ++column) {
        const BlockRange across = blocks_across_[static_cast<std::size_t>(column)];
        bool touched = false;
        for (int block = across.first; block < across.end && !touched; ++block) {
          touched = changed.test(static_cast<std::size_t>(block));
        }
        if (touched) cells_[at(column, row)] = reduction_.reduce_cell(update.frame, column, row);
      }
    }
  }

  char32_t character_of(std::uint8_t bits) const {
    return all_ == ALL_SEXTANTS ? sextant_character(bits) : quadrant_character(bits);
  }

  DrawnCell symbol_of(SextantCell cell) const {
    if (colours_.depth() == ColourDepth::two_colours) {
      // The terminal's foreground goes where the picture is brighter; a cell of one colour is
      // lit when that colour is bright.
      if (cell.sextants == 0 && luminance(cell.background) >= BRIGHT) {
        cell.sextants = all_;
      } else if (luminance(cell.foreground) < luminance(cell.background)) {
        cell.sextants ^= all_;
      }
      return {character_of(cell.sextants), 0, 0, 1, false};
    }
    // A full cell is a blank in the foreground colour: a blank needs only its background.
    if (cell.sextants == 0) return blank(cell.background);
    if (cell.sextants == all_) return blank(cell.foreground);
    return {character_of(cell.sextants), cell.foreground, cell.background, 1, false};
  }

  // The text layer's characters over the picture: every cell over a text cell that shows
  // something is blank in the colour behind the text, and the character goes on the one that
  // holds the middle of the text cell's left edge. With the picture at a whole multiple of 80
  // columns and 25 rows, every text cell of a 25-row screen has cells of its own. Blanks first,
  // characters after, so that where text cells crowd onto fewer cells no blank takes a character.
  void lay_text(const PictureUpdate& update) {
    const TextLayer& text = update.text;
    const int text_rows = text.text_rows();
    const int text_height = FRAME_HEIGHT / text_rows;
    const bool blink_off = blink_hidden(update.timeline_ns);
    const bool coloured = colours_.depth() != ColourDepth::two_colours;
    placed_.clear();
    for (int text_row = 1; text_row <= text_rows; ++text_row) {
      const CellRange rows = text_row_cells_[static_cast<std::size_t>(text_row - 1)];
      bool due = false;
      for (int r = rows.first; r < rows.end; ++r) due = due || row_due_[r];
      if (!due) continue;
      const int middle_y = (text_row - 1) * text_height + text_height / 2;
      int row = rows.first;
      while (row + 1 < rows.end && reduction_.frame_rows(row + 1).begin <= middle_y) ++row;
      for (int text_column = 1; text_column <= TEXT_COLUMNS; ++text_column) {
        const TextCell& cell = text.cell(text_row, text_column);
        // Most cells are plain blanks.
        if (cell.code == BLANK_CODE && cell.part == TextCell::Part::single &&
            !(cell.colour & TEXT_REVERSE)) {
          continue;
        }
        if (cell.part == TextCell::Part::right_half || !shows_something(cell)) continue;
        if ((cell.colour & TEXT_BLINK) && blink_off) continue;
        const bool wide = cell.part == TextCell::Part::left_half;
        const int span = wide ? 2 : 1;
        CellRange columns = text_column_cells_[static_cast<std::size_t>(text_column - 1)];
        if (columns.first == columns.end) continue;  // a column that gives way
        if (wide && text_column < TEXT_COLUMNS) {
          const CellRange right = text_column_cells_[static_cast<std::size_t>(text_column)];
          if (right.first < right.end) columns.end = right.end;
        }

        DrawnCell drawn;
        drawn.text = true;
        drawn.character =
            wide ? double_character(cell.code, text.cell(text_row, text_column + 1).code)
                 : single_character(cell.code);
        const std::uint32_t ink = text_rgb(cell.colour);
        const std::uint32_t behind =
            colour_behind(update.frame, text_column, text_row, text_rows, span, ink);
        if (coloured) {
          const bool reverse = cell.colour & TEXT_REVERSE;
          drawn.foreground = reverse ? behind : ink;
          drawn.background = reverse ? ink : behind;
        }
        for (int r = rows.first; r < rows.end; ++r) {
          for (int c = columns.first; c < columns.end; ++c) {
            wanted_[at(c, r)] = blank(drawn.background);
          }
        }
        if (drawn.character == U' ') {
          drawn = blank(drawn.background);
          drawn.text = true;
        }
        placed_.push_back({columns.first, row, wide, drawn});
      }
    }
    for (Placed& placed : placed_) {
      if (placed.wide && placed.column + 1 < layout_.columns) {
        placed.drawn.width = 2;
        wanted_[at(placed.column + 1, placed.row)] = {0, placed.drawn.background,
                                                      placed.drawn.background, 0, true};
      } else if (placed.wide) {
        placed.drawn = blank(placed.drawn.background);  // half a character is none
      }
      wanted_[at(placed.column, placed.row)] = placed.drawn;
    }
    keep_wide_characters_whole();
  }

  // The cells (of `count` along one way) whose frame pixels overlap those from `begin` to before
  // `end`; at least one.
  template <typename SpanOf>
  static CellRange cells_over(int begin, int end, int count, SpanOf span_of) {
    int first = 0;
    while (first + 1 < count && span_of(first).end <= begin) ++first;
    int last = first;
    while (last + 1 < count && span_of(last + 1).begin < end) ++last;
    return {first, last + 1};
  }

  // The colour a character is written on: the plane's around its strokes in the frame, the
  // colour other than the ink's that most of the text cell's pixels show (black where none does).
  static std::uint32_t colour_behind(const Frame& frame, int text_column, int text_row,
                                     int text_rows, int span, std::uint32_t ink) {
    const int height = FRAME_HEIGHT / text_rows;
    std::array<std::pair<std::uint32_t, int>, 4> seen{};
    std::size_t kinds = 0;
    for (int y = (text_row - 1) * height; y < text_row * height; ++y) {
      for (int x = (text_column - 1) * 8; x < (text_column - 1 + span) * 8; ++x) {
        const std::uint32_t pixel = frame.pixel(x, y);
        if (pixel == ink) continue;
        std::size_t k = 0;
        while (k < kinds && seen[k].first != pixel) ++k;
        if (k == kinds) {
          if (kinds == seen.size()) continue;  // a figure's colour among many: not the plane's
          seen[kinds++] = {pixel, 0};
        }
        ++seen[k].second;
      }
    }
    std::uint32_t behind = 0;
    int most = 0;
    for (std::size_t k = 0; k < kinds; ++k) {
      if (seen[k].second > most) {
        most = seen[k].second;
        behind = seen[k].first;
      }
    }
    return behind;
  }

  // Where text cells crowd onto fewer cells, a later character may have taken the right half of
  // a wide one or left a right half without its character: both become blanks.
  void keep_wide_characters_whole() {
    for (int row = 0; row < layout_.rows; ++row) {
      if (!row_due_[row]) continue;
      for (int column = 0; column < layout_.columns; ++column) {
        DrawnCell& cell = wanted_[at(column, row)];
        const bool has_right =
            column + 1 < layout_.columns && wanted_[at(column + 1, row)].width == 0;
        const bool has_left = column > 0 && wanted_[at(column - 1, row)].width == 2;
        if ((cell.width == 2 && !has_right) || (cell.width == 0 && !has_left)) {
          cell = blank(cell.background);
        }
      }
    }
  }

  void print_row(int row, std::string& out) {
    const int columns = layout_.columns;
    dirty_.assign(static_cast<std::size_t>(columns), false);
    bool any = false;
    for (int column = 0; column < columns; ++column) {
      dirty_[column] = wanted_[at(column, row)] != shown_[at(column, row)];
      any = any || dirty_[column];
    }
    if (!any) return;
    // A wide character goes with its right half: the terminal blanks both where either is
    // written over.
    const auto wide_at = [&](int column) {
      return wanted_[at(column, row)].width == 2 || shown_[at(column, row)].width == 2;
    };
    for (int column = columns - 2; column >= 0; --column) {
      if (dirty_[column + 1] && wide_at(column)) dirty_[column] = true;
    }
    for (int column = 0; column + 1 < columns; ++column) {
      if (dirty_[column] && wide_at(column)) dirty_[column + 1] = true;
    }

    // Short gaps of plain symbols between changed cells are printed again rather than jumped.
    for (int column = 1; column < columns; ++column) {
      if (dirty_[column] || !dirty_[column - 1]) continue;
      int next = column;
      while (next < columns && !dirty_[next]) ++next;
      if (next == columns || next - column > BRIDGED_CELLS) continue;
      bool plain = true;
      for (int c = column; c < next; ++c) plain = plain && !shown_[at(c, row)].text;
      for (int c = column; c < next && plain; ++c) dirty_[c] = true;
    }

    int cursor = -1;  // the column the terminal's cursor is known to stand on
    bool addressed = false;
    for (int column = 0; column < columns;) {
      if (!dirty_[column]) {
        ++column;
        continue;
      }
      if (cursor != column) {
        // Within the row, the column alone is enough.
        out += addressed ? "\x1b[" + std::to_string(layout_.column + column) + "G"
                         : cursor_to(layout_.row + row, layout_.column + column);
        addressed = true;
      }
      const DrawnCell& cell = wanted_[at(column, row)];
      print(cell, out);
      shown_[at(column, row)] = cell;
      if (cell.width == 2) shown_[at(column + 1, row)] = wanted_[at(column + 1, row)];
      column += cell.width == 2 ? 2 : 1;
      // The terminal's idea of a character's width is not trusted beyond ASCII and the picture's
      // symbols: after one, the next column is set explicitly.
      cursor = cell.text && cell.character >= 0x80 ? -1 : column;
    }
  }

  void print(const DrawnCell& cell, std::string& out) {
    const bool background = cell.background != current_background_;
    const bool foreground = cell.character != U' ' && cell.foreground != current_foreground_;
    if (colours_.depth() != ColourDepth::two_colours && (background || foreground)) {
      out += "\x1b[";
      if (foreground) {
        colours_.append(out, cell.foreground, false);
        current_foreground_ = cell.foreground;
      }
      if (background) {
        if (foreground) out += ';';
        colours_.append(out, cell.background, true);
        current_background_ = cell.background;
      }
      out += 'm';
    }
    append_utf8(cell.character, out);
  }

  static void append_utf8(char32_t c, std::string& out) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += utf8_of(c);
    }
  }

  const PictureLayout layout_;
  const TextView view_;
  SextantReduction reduction_;
  TerminalColours colours_;
  const std::uint8_t all_;                 // the bits of a full cell
  std::vector<BlockRange> blocks_across_;  // per column of cells: the blocks it overlaps
  std::vector<BlockRange> blocks_down_;    // per row of cells
  std::vector<SextantCell> cells_;         // the frame reduced, as far as it is up to date
  std::vector<DrawnCell> wanted_;          // what the cells should show
  std::vector<DrawnCell> shown_;           // what the terminal shows
  std::vector<bool> dirty_;
  std::vector<bool> row_due_;              // rows of cells that may show something else this time
  std::vector<CellRange> text_row_cells_;  // per text row: the rows of cells it covers
  std::vector<CellRange> text_column_cells_;  // per text column: the columns of cells it covers
  int text_rows_of_ranges_ = 0;               // the text rows they were found for
  std::array<TextCell, TEXT_ROWS_MAX * TEXT_COLUMNS> last_text_{};  // the text last laid
  bool blink_off_ = false;  // the blink phase it was laid in
  bool any_due_ = false;
  // A text character and the cell it goes on.
  struct Placed {
    int column, row;
    bool wide;
    DrawnCell drawn;
  };
  std::vector<Placed> placed_;
  std::uint32_t current_foreground_ = 0;
  std::uint32_t current_background_ = 0;
};

// The cells for the part of the text the picture shows, made anew (and drawn whole) when the
// text changes which part that is.
class SymbolPicture final : public TerminalPicture {
 public:
  SymbolPicture(const PictureChoice& choice, const PictureLayout& layout)
      : choice_(choice), layout_(layout) {}

  void draw(const PictureUpdate& update, std::string& out) override {
    TextView view = view_of(update.text, layout_);
    const int text_rows = update.text.text_rows();
    if (cells_ && view == view_ && text_rows == text_rows_) return cells_->draw(update, out);
    view_ = std::move(view);
    text_rows_ = text_rows;
    cells_ = std::make_unique<SymbolCells>(choice_, layout_, view_, text_rows);
    cells_->draw({update.frame, update.changed, update.text, update.timeline_ns, true}, out);
  }

 private:
  const PictureChoice choice_;
  const PictureLayout layout_;
  TextView view_;
  int text_rows_ = 0;
  std::unique_ptr<SymbolCells> cells_;
};

}  // namespace

std::unique_ptr<TerminalPicture> make_symbol_picture(const PictureChoice& choice,
                                                     const PictureLayout& layout) {
  return std::make_unique<SymbolPicture>(choice, layout);
}

}  // namespace velumo
