// clear_screen and write_text: the text layer's operations (the others are inline in screen.hpp).
#include <array>
#include <cstring>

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

// Whether every byte is a character of its own: no control code, no lead byte. Nearly every text
// is plain ASCII, which is tested eight bytes at a time; a word with a byte below 0x20 or from
// 0x80 up is looked at byte by byte from there on.
bool all_characters(std::string_view bytes) {
  static_assert([] {
    for (int code = 0x20; code < 0x80; ++code) {
      if (BYTE_KINDS[code] != ByteKind::character) return false;
    }
    return true;
  }());
  constexpr std::uint64_t ONES = 0x0101010101010101;
  constexpr std::uint64_t HIGH_BITS = 0x8080808080808080;
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, bytes.data() + i, sizeof eight);
    // The high bit of a byte below 0x20 survives the subtraction (any borrow it passes on only
    // ever marks a word that has such a byte anyway); a byte from 0x80 up has it already.
    if ((((eight - 0x20 * ONES) & ~eight) | eight) & HIGH_BITS) break;
  }
  for (; i < bytes.size(); ++i) {
    if (kind_of(bytes[i]) != ByteKind::character) return false;
  }
  return true;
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

// A text that runs past the end of the row, or that holds control codes or double-byte
// characters.
[[gnu::noinline]] void write_wrapping_or_acting(Screen& screen, std::string_view text) {
  TextWriter writer(screen);
  if (all_characters(text)) {
    writer.characters(text);
  } else {
    writer.bytes(text);
  }
}

}  // namespace

void clear_screen(Screen& screen) {
  screen.platform->charge(Cost::clear_screen);
  screen.text.blank_scrolling_area();
  screen.plane.pixels.fill(0);
  screen.text.blank_last_row();
  screen.text.move_cursor(1, 1);
}

void write_text(Screen& screen, std::string_view text) {
  screen.platform->charge(Cost::text_call);
  screen.platform->add_cost(Cost::text_byte, text.size());
  TextLayer& layer = screen.text;
  // Nearly every text the program writes is plain and fits on the cursor's row: one block. The
  // rest is kept out of this function, so that the common case stays small.
  const bool fits =
      text.size() <= static_cast<std::size_t>(TEXT_COLUMNS + 1 - layer.cursor_column());
  if (fits && all_characters(text)) {
    layer.put_run(text);
  } else {
    write_wrapping_or_acting(screen, text);
  }
  TextWriter(screen).line_end();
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
