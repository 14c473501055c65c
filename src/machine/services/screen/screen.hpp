// The screen: the text layer above the graphics plane, and every operation the program has on them.
#pragma once

#include <cstdint>

#include "platform/platform.hpp"
#include "platform/run_time_error.hpp"
#include "services/numbers/bit_cast.hpp"
#include "services/numbers/single.hpp"
#include "services/screen/graphics_plane.hpp"
#include "services/screen/text_bytes.hpp"
#include "services/screen/text_layer.hpp"
#include "services/text/text.hpp"

namespace velumo {

// The text layer lies over the plane, dot for dot.
static_assert(TEXT_COLUMNS * TEXT_CELL_WIDTH == PLANE_WIDTH && TEXT_LAYER_HEIGHT == PLANE_HEIGHT);

struct Screen {
  Screen(Platform& platform, int text_rows, ColourModel model);

  Platform* platform;
  TextLayer text;
  GraphicsPlane plane;  // shown, empty and with its default palette from the start
};

// The operations a message pass or a figure makes several times each are inline, below: a call
// for each would cost more than the operation.

// Text layer.
void clear_screen(Screen& screen);
inline void set_text_position(Screen& screen, std::int16_t row, std::int16_t column);
inline void set_text_colour(Screen& screen, std::int16_t colour);
// Takes a view so that a literal ("*") is written without first being made a text.
inline void write_text(Screen& screen, std::string_view text);

// The system's own console output (reports, prompts): characters at the cursor, a carriage return
// to column 1, a line feed one row down (scrolling on the bottom row), no line end of its own.
void write_console_text(Screen& screen, std::string_view bytes);

// Graphics plane and palette.
inline void plot_point(Screen& screen, Single x, Single y, std::int16_t colour);
inline void set_palette_entry(Screen& screen, std::int16_t index, std::int32_t colour);
void reset_palette(Screen& screen);

// plot_point for any point: the full rounding, which may overflow, and the test against the
// plane's edges. plot_point leaves it the points near or beyond an edge.
void plot_point_anywhere(Screen& screen, Single x, Single y, std::int16_t colour);

inline void plot_point(Screen& screen, Single x, Single y, std::int16_t colour) {
  // Nearly every point lies on the plane: from 0 up to, not including, the .5 before the edge
  // (639.5 rounds to the even 640). There the rounding can neither overflow nor leave the plane,
  // so it is the conversion of round_to_int32 alone. A non-negative single orders as its bit
  // pattern does, and a negative one (-0 too) has the sign bit set, so one unsigned comparison
  // tests both ends.
  constexpr std::uint32_t X_END = bit_cast<std::uint32_t>(PLANE_WIDTH - 0.5f);
  constexpr std::uint32_t Y_END = bit_cast<std::uint32_t>(PLANE_HEIGHT - 0.5f);
  if (bit_cast<std::uint32_t>(x.value) < X_END && bit_cast<std::uint32_t>(y.value) < Y_END)
      [[likely]] {
    screen.platform->charge(Cost::plot_point);
    const std::int32_t px = single_detail::nearest_int(x.value);
    const std::int32_t py = single_detail::nearest_int(y.value);
    screen.plane.pixels[py * PLANE_WIDTH + px] =
        static_cast<std::uint8_t>(colour & screen.plane.index_mask);
    return;
  }
  plot_point_anywhere(screen, x, y, colour);
}

namespace screen_detail {
// write_text for a text that runs past the end of the row, or that holds control codes or
// double-byte characters, with the line end after it.
[[gnu::noinline]] void write_wrapping_or_acting(Screen& screen, std::string_view text);
}  // namespace screen_detail

inline void write_text(Screen& screen, std::string_view text) {
  screen.platform->charge(Cost::text_call, Cost::text_byte, text.size());
  TextLayer& layer = screen.text;
  // Nearly every text the program writes is plain and fits on the cursor's row: one block, then
  // the line end. Written inline, a literal such as the star needs no test at run time.
  const bool fits =
      text.size() <= static_cast<std::size_t>(TEXT_COLUMNS + 1 - layer.cursor_column());
  if (fits && all_characters(text)) [[likely]] {
    layer.put_run(text);
    if (layer.line_end()) screen.platform->add_cost(Cost::text_scroll);
    return;
  }
  screen_detail::write_wrapping_or_acting(screen, text);
}

inline void set_text_position(Screen& screen, std::int16_t row, std::int16_t column) {
  screen.platform->charge(Cost::text_position);
  // Each argument must fit in 12 bits (a negative one does not); the position then uses each
  // modulo 256, so row 257 is row 1.
  if (row < 0 || row > 4095 || column < 0 || column > 4095) [[unlikely]] {
    raise_error(ERROR_ARGUMENT_OUT_OF_RANGE, sites::set_text_position);
  }
  const int r = row % 256;
  const int c = column % 256;
  if (r < 1 || r > screen.text.text_rows() || c < 1 || c > TEXT_COLUMNS) [[unlikely]] {
    raise_error(ERROR_ARGUMENT_OUT_OF_RANGE, sites::set_text_position);
  }
  screen.text.move_cursor(r, c);
}

inline void set_text_colour(Screen& screen, std::int16_t colour) {
  screen.platform->charge(Cost::text_colour);
  if (colour < 0 || colour > TEXT_COLOUR_MAX) [[unlikely]] {
    raise_error(ERROR_ARGUMENT_OUT_OF_RANGE, sites::set_text_colour);
  }
  screen.text.set_colour(static_cast<std::uint8_t>(colour));
}

inline void set_palette_entry(Screen& screen, std::int16_t index, std::int32_t colour) {
  screen.platform->charge(Cost::palette_entry);
  if (colour == -1) return;  // -1 leaves the entry as it is
  const int limit = palette_size(screen.plane.model);
  if (index < 0 || index >= limit || colour < 0 || colour >= limit) [[unlikely]] {
    raise_error(ERROR_ARGUMENT_OUT_OF_RANGE, sites::set_palette_entry);
  }
  screen.plane.palette[index] = static_cast<std::uint8_t>(colour);
}

}  // namespace velumo
