// The screen: the text layer above the graphics plane, and every operation the program has on them.
#pragma once

#include "services/numbers/single.hpp"
#include "services/screen/graphics_plane.hpp"
#include "services/screen/text_layer.hpp"
#include "services/text/text.hpp"

namespace velumo {

class Platform;

struct Screen {
  Screen(Platform& platform, int text_rows, ColourModel model);

  Platform* platform;
  TextLayer text;
  GraphicsPlane plane;  // shown, empty and with its default palette from the start
};

// Text layer.
void clear_screen(Screen& screen);
void set_text_position(Screen& screen, std::int16_t row, std::int16_t column);
void set_text_colour(Screen& screen, std::int16_t colour);
void write_text(Screen& screen, const Text& text);

// The system's own console output (reports, prompts): characters at the cursor, a carriage return
// to column 1, a line feed one row down (scrolling on the bottom row), no line end of its own.
void write_console_text(Screen& screen, std::string_view bytes);

// Graphics plane and palette.
void plot_point(Screen& screen, Single x, Single y, std::int16_t colour);
void set_palette_entry(Screen& screen, std::int16_t index, std::int32_t colour);
void reset_palette(Screen& screen);

}  // namespace velumo
