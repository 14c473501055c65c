// The text layer written into a terminal as text, for what the terminal keeps once the display
// has gone: the program's text in its colours, with the cursor where the text cursor stood.
#pragma once

#include <string>

#include "services/screen/text_layer.hpp"

namespace velumo {

// The bytes that write the layer from the terminal's cursor line down and leave the cursor at
// the text cursor. Rows go down to the last one that shows anything or holds the cursor; each is
// cut to the terminal's width (at most the layer's 80 columns) and loses its trailing blanks.
//
// Characters are those the screen draws for each cell, in UTF-8; colours are the terminal's
// eight, with the machine's usual text colour (7) as the terminal's own default, reverse as
// reverse video and blink as blink. Without `coloured` (for a terminal whose own background is
// light, where yellow or cyan could hardly be read) every character is in the terminal's own
// colours, reverse and blink still as they are. The terminal's idea of a character's width is not
// trusted: after any character outside ASCII the next column is set explicitly, so the 80-column
// grid holds whatever width the terminal gives it.
std::string final_text(const TextLayer& text, int terminal_columns, bool coloured = true);

}  // namespace velumo
