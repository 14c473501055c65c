// clear_screen, set_text_position, set_text_colour and write_text: the text layer's operations.
#include <array>

#include "services/runtime/platform.hpp"
#include "services/runtime/run_time_error.hpp"
#include "services/screen/screen.hpp"

namespace velumo {

namespace {

enum class ByteKind : std::uint8_t { character, control, lead };

// Only these codes act; every other code below 32, and 127, is a character of its own.
constexpr bool is_control(int code) {
  return code == 7 || code == 9 || code == 10 || code == 11 || code == 12 || code == 13 ||
         (code >= 28 && code <= 31);
}

constexpr std::array<ByteKind, 256> BYTE_KINDS = [] {
  std::array<ByteKind, 256> kinds{};
  for (int code = 0; code < 256; ++code) {
    kinds[code] = is_control(code)                                ? ByteKind::control
                  : is_lead_byte(static_cast<std::uint8_t>(code)) ? ByteKind::lead
                                                                  : ByteKind::character;
  }
  return kinds;
}();

ByteKind kind_of(char byte) {
  return BYTE_KINDS[static_cast<std::uint8_t>(byte)];
}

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

  // Character by character, for texts with control codes, double-byte characters or a wrap.
  void bytes(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto byte = static_cast<std::uint8_t>(text[i]);
      switch (kind_of(text[i])) {
        case ByteKind::character:
          character(byte);
          break;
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

// A text that fits on the cursor's row and holds only single-byte characters goes in as one block.
bool fits_as_block(const TextLayer& text, std::string_view bytes) {
  if (text.cursor_column() + static_cast<int>(bytes.size()) - 1 > TEXT_COLUMNS) return false;
  for (const char byte : bytes) {
    if (kind_of(byte) != ByteKind::character) return false;
  }
  return true;
}

}  // namespace

void clear_screen(Screen& screen) {
  screen.platform->charge(Cost::clear_screen);
  screen.text.blank_scrolling_area();
  screen.plane.pixels.fill(0);
  screen.text.blank_last_row();
  screen.text.move_cursor(1, 1);
}

void set_text_position(Screen& screen, std::int16_t row, std::int16_t column) {
  screen.platform->charge(Cost::text_position);
  // Each argument must fit in 12 bits (a negative one does not); the position then uses each
  // modulo 256, so row 257 is row 1.
  if (row < 0 || row > 4095 || column < 0 || column > 4095) {
    raise_error(ERROR_ARGUMENT_OUT_OF_RANGE, sites::set_text_position);
  }
  const int r = row % 256;
  const int c = column % 256;
  if (r < 1 || r > screen.text.text_rows() || c < 1 || c > TEXT_COLUMNS) {
    raise_error(ERROR_ARGUMENT_OUT_OF_RANGE, sites::set_text_position);
  }
  screen.text.move_cursor(r, c);
}

void set_text_colour(Screen& screen, std::int16_t colour) {
  screen.platform->charge(Cost::text_colour);
  if (colour < 0 || colour > 31) raise_error(ERROR_ARGUMENT_OUT_OF_RANGE, sites::set_text_colour);
  screen.text.set_colour(static_cast<std::uint8_t>(colour));
}

void write_text(Screen& screen, const Text& text) {
  screen.platform->charge(Cost::text_call);
  screen.platform->add_cost(Cost::text_byte, text.size());
  TextWriter writer(screen);
  if (fits_as_block(screen.text, text)) {
    screen.text.put_run(text);
  } else {
    writer.bytes(text);
  }
  writer.line_end();
}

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
