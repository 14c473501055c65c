// The text layer under any sequence of its operations, with any arguments and any bytes.
//
// Input: one byte for the screen (odd: 20 rows, even: 25), then operations until the input ends,
// each an operation byte and its arguments, little-endian. The operation byte modulo 16 chooses:
//   0..3   set_text_position  int16 row, int16 column
//   4..5   set_text_colour    int16 colour
//   6..10  write_text         one length byte N, then N bytes (fewer when the input ends)
//   11..14 write_console_text as write_text
//   15     clear_screen       (rarely: it empties the whole graphics plane as well)
// After every operation the layer must keep its rules; a bad argument may raise error 5 and must
// then leave the cursor and the colour as they were.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.hpp"
#include "platform/run_time_error.hpp"
#include "services/screen/screen.hpp"
#include "support/test_platform.hpp"

namespace velumo::fuzzing {
namespace {

enum class Operation { position, colour, text, console_text, clear };

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ == size_; }
  std::uint8_t byte() { return empty() ? 0 : data_[at_++]; }
  std::int16_t int16() {
    const std::uint8_t low = byte();
    return static_cast<std::int16_t>(low | (byte() << 8));
  }
  std::string bytes(std::size_t wanted) {
    const std::size_t n = wanted < size_ - at_ ? wanted : size_ - at_;
    std::string out(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Runs after every operation over all 2,000 cells: with the sanitizers' checks on each cell read
// it took most of the time. It only reads what the instrumented operations wrote.
__attribute__((flatten, no_sanitize("address", "undefined"))) void check_rules(
    const TextLayer& text) {
  using Part = TextCell::Part;
  const int rows = text.text_rows();
  require(text.cursor_row() >= 1 && text.cursor_row() <= rows, "cursor row in range",
          text.cursor_row(), rows);
  require(text.cursor_column() >= 1 && text.cursor_column() <= TEXT_COLUMNS + 1,
          "cursor column in 1..81", text.cursor_column());
  require(text.text_colour() <= 31, "text colour in 0..31", text.text_colour());
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= TEXT_COLUMNS; ++column) {
      const TextCell& cell = text.cell(row, column);
      require(cell.colour <= 31, "cell colour in 0..31", row, column);
      if (cell.part == Part::left_half) {
        require(is_lead_byte(cell.code), "left half holds a lead byte", row, column);
        require(column < TEXT_COLUMNS && text.cell(row, column + 1).part == Part::right_half,
                "left half followed by its right half", row, column);
      } else if (cell.part == Part::right_half) {
        require(column > 1 && text.cell(row, column - 1).part == Part::left_half,
                "right half preceded by its left half", row, column);
      }
    }
  }
  // The rows a 20-row screen does not have are never written.
  for (int row = rows + 1; row <= TEXT_ROWS_MAX; ++row) {
    for (int column = 1; column <= TEXT_COLUMNS; ++column) {
      require(text.cell(row, column) == BLANK_CELL, "no cell beyond the last row", row, column);
    }
  }
}

}  // namespace
}  // namespace velumo::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velumo;
  using fuzzing::Operation;
  using fuzzing::require;
  fuzzing::Input input(data, size);
  // One screen for all inputs, its text layer made afresh for each: a screen holds the whole
  // graphics plane, and a fresh one per input would cost more than the operations on it.
  static testing::TestPlatform platform;
  static Screen& screen = *new Screen(platform, 25, ColourModel::sixteen_colour);
  screen.text = TextLayer((input.byte() & 1) ? 20 : 25);
  fuzzing::check_rules(screen.text);

  while (!input.empty()) {
    const int choice = input.byte() % 16;
    const Operation operation = choice < 4    ? Operation::position
                                : choice < 6  ? Operation::colour
                                : choice < 11 ? Operation::text
                                : choice < 15 ? Operation::console_text
                                              : Operation::clear;
    const int row_before = screen.text.cursor_row();
    const int column_before = screen.text.cursor_column();
    const int colour_before = screen.text.text_colour();
    try {
      switch (operation) {
        case Operation::position: {
          const std::int16_t row = input.int16();
          const std::int16_t column = input.int16();
          set_text_position(screen, row, column);
          // A position is taken modulo 256 on each axis.
          require(
              screen.text.cursor_row() == row % 256 && screen.text.cursor_column() == column % 256,
              "cursor where it was placed", row, column);
          break;
        }
        case Operation::colour: {
          const std::int16_t colour = input.int16();
          set_text_colour(screen, colour);
          require(screen.text.text_colour() == colour, "colour as set", colour);
          break;
        }
        case Operation::text:
          write_text(screen, input.bytes(input.byte()));
          break;
        case Operation::console_text:
          write_console_text(screen, input.bytes(input.byte()));
          break;
        case Operation::clear:
          clear_screen(screen);
          break;
      }
    } catch (const ProgramEnd& end) {
      require(operation == Operation::position || operation == Operation::colour,
              "only position and colour raise errors", static_cast<int>(operation));
      require(end.error_number == ERROR_ARGUMENT_OUT_OF_RANGE, "the error is 5", end.error_number);
      require(screen.text.cursor_row() == row_before &&
                  screen.text.cursor_column() == column_before &&
                  screen.text.text_colour() == colour_before,
              "a refused argument changes nothing", static_cast<int>(operation));
    }
    fuzzing::check_rules(screen.text);
  }
  return 0;
}
