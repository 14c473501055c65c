// clear_screen, and write_text for texts that wrap or act: the text layer's operations that are
// not inline in screen.hpp.
#include "platform/platform.hpp"
#include "platform/run_time_error.hpp"
#include "services/screen/screen.hpp"
#include "services/screen/text_bytes.hpp"

namespace velumo {

namespace {

class TextWriter {
 public:
  explicit TextWriter(Screen& screen) : screen_(screen), text_(screen.text) {}

  void line_end() {
    if (text_.line_end()) screen_.platform->add_cost(Cost::text_scroll);
  }

  void character(std::uint8_t code) {
    if (text_.cursor_column() > TEXT_COLUMNS) line_end();
    text_.put_single(code);
  }

  // A run of characters of their own, in blocks that each fill what is left of a row: the same
  // cells, line ends and scrolls as character by character.
  void characters(std::string_view codes) {
    while (!codes.empty()) {
      if (text_.cursor_column() > TEXT_COLUMNS) line_end();
      const auto room = static_cast<std::size_t>(TEXT_COLUMNS + 1 - text_.cursor_column());
      const std::size_t count = codes.size() < room ? codes.size() : room;
      text_.put_run(codes.substr(0, count));
      codes.remove_prefix(count);
    }
  }

  void double_byte(std::uint8_t lead, std::uint8_t trail) {
    if (text_.cursor_column() >= TEXT_COLUMNS) line_end();
    text_.put_double(lead, trail);
  }

  void control(std::uint8_t code) {
    const int row = text_.cursor_row();
    const int column = text_.cursor_column();
    const bool on_last_row = row == text_.text_rows();
    const bool on_scroll_bottom = row == text_.scroll_bottom();
    switch (code) {
      case 7:
        screen_.platform->ring_bell();
        break;
      case 9:  // spaces up to the next tab stop: columns 9, 17, ..., 73 and 81
        do character(BLANK_CODE);
        while ((text_.cursor_column() - 1) % 8 != 0);
        break;
      case 10:
      case 13:
        line_end();
        break;
      case 11:
        text_.move_cursor(1, 1);
        break;
      case 12:
        text_.blank_scrolling_area();
        text_.blank_last_row();
        text_.move_cursor(1, 1);
        break;
      case 28:  // right; past the right edge it acts as from column 80
        if (column < TEXT_COLUMNS) {
          text_.move_cursor(row, column + 1);
        } else if (!on_scroll_bottom && !on_last_row) {
          text_.move_cursor(row + 1, 1);
        }
        break;
      case 29:  // left
        if (column > 1) {
          text_.move_cursor(row, column - 1);
        } else if (row != 1 && !on_last_row) {
          text_.move_cursor(row - 1, TEXT_COLUMNS);
        }
        break;
      case 30:  // up
        if (row != 1 && !on_last_row) text_.move_cursor(row - 1, column);
        break;
      case 31:  // down
        if (!on_scroll_bottom && !on_last_row) text_.move_cursor(row + 1, column);
        break;
    }
  }

  // Byte by byte, for texts with control codes or double-byte characters; the characters between
  // them go in as runs.
  void bytes(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto byte = static_cast<std::uint8_t>(text[i]);
      switch (kind_of(text[i])) {
        case ByteKind::character: {
          std::size_t end = i + 1;
          while (end < text.size() && kind_of(text[end]) == ByteKind::character) ++end;
          characters(text.substr(i, end - i));
          i = end - 1;
          break;
        }
        case ByteKind::control:
          control(byte);
          break;
        case ByteKind::lead: {
          if (i + 1 == text.size()) {
            character(byte);  // a lead byte at the very end stands for itself
            break;
          }
          const auto trail = static_cast<std::uint8_t>(text[i + 1]);
          // Carriage return and 0xFF cannot be second bytes: the lead byte is lost and the
          // following byte is taken on its own.
          if (trail != 13 && trail != 0xFF) {
            double_byte(byte, trail);
            ++i;
          }
          break;
        }
      }
    }
  }

 private:
  Screen& screen_;
  TextLayer& text_;
};

}  // namespace

void clear_screen(Screen& screen) {
  screen.platform->charge(Cost::clear_screen);
  screen.text.blank_scrolling_area();
  screen.plane.pixels.fill(0);
  screen.text.blank_last_row();
  screen.text.move_cursor(1, 1);
}

namespace screen_detail {

void write_wrapping_or_acting(Screen& screen, std::string_view text) {
  TextWriter writer(screen);
  if (all_characters(text)) {
    writer.characters(text);
  } else {
    writer.bytes(text);
  }
  writer.line_end();
}

}  // namespace screen_detail

void write_console_text(Screen& screen, std::string_view bytes) {
  TextWriter writer(screen);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (byte == '\r') {
      screen.text.move_cursor(screen.text.cursor_row(), 1);
    } else if (byte == '\n') {
      const int column = screen.text.cursor_column();
      writer.line_end();
      screen.text.move_cursor(screen.text.cursor_row(), column);
    } else if (is_lead_byte(byte) && i + 1 < bytes.size()) {
      writer.double_byte(byte, static_cast<std::uint8_t>(bytes[++i]));
    } else {
      writer.character(byte);
    }
  }
}

}  // namespace velumo
