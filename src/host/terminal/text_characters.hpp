// The characters the screen draws for the text layer's cells, as a terminal writes them: for the
// final text and for the text over the picture in symbols.
#pragma once

#include <cstdint>

#include "services/screen/text_layer.hpp"

namespace velumo {

// East Asian wide and full-width ranges: a terminal gives these two columns.
bool is_wide(char32_t c);

// The character a single-byte cell shows, as one terminal column: a blank where it shows none.
char32_t single_character(std::uint8_t code);

// The character of a double-byte pair, two columns wide: a hollow box where the pair has none.
char32_t double_character(std::uint8_t lead, std::uint8_t trail);

// Whether the cell shows anything at all: a character, or a reversed blank (a lit cell).
bool shows_something(const TextCell& cell);

}  // namespace velumo
