// Asking the terminal what it can do, and reading what it answers.
//
// The environment only names a terminal (and often wrongly: TERM=xterm for any of a dozen); the
// terminal itself knows whether it shows sixels or kitty images, how large a picture may be, how
// many pixels a cell has, whether it holds back a synchronized update and what its background
// is. The queries go out together, the device attributes last: nearly every terminal answers
// those, and in order, so their answer says that nothing more is coming.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/escape_sequences.hpp"
#include "host/terminal/picture_layout.hpp"

namespace velumo {

// Kitty graphics (KITTY_QUERY), the terminal's version, the sixel image's largest size, the
// cell's size in pixels, synchronized output, the background colour (BACKGROUND_QUERY), and the
// primary device attributes (DEVICE_ATTRIBUTES_QUERY). The kitty query and the background colour
// are strings (APC, OSC); the others control sequences (CSI).
inline constexpr std::string_view SEQUENCE_QUERIES =
    joined<VERSION_QUERY, SIXEL_SIZE_QUERY, CELL_SIZE_QUERY, SYNC_MODE_QUERY>;

// The longest a terminal that answers nothing holds up the start.
inline constexpr int TERMINAL_ANSWER_TIMEOUT_MS = 100;

// What the answers said; nothing where no answer came.
struct TerminalAnswers {
  bool device_attributes = false;  // the terminal answered the last query
  bool sixels = false;             // attribute 4 among the device attributes
  bool kitty_images = false;       // the graphics query answered OK
  std::optional<bool> synchronized_output;
  int largest_sixel_width = 0;
  int largest_sixel_height = 0;
  int cell_pixel_width = 0;
  int cell_pixel_height = 0;
  std::optional<bool> dark_background;
  std::string version;  // the terminal's name and version as it gives them
};

// Adds what one answer (a whole sequence from the key decoder) says to `answers`; anything it
// does not understand, it leaves out.
void read_terminal_answer(std::string_view answer, TerminalAnswers& answers);

// Whether `answer` is the answer to the last query.
bool is_last_terminal_answer(std::string_view answer);

// The abilities as the environment's terminal database gives them, corrected by what the terminal
// answered: where it answered its device attributes, it has sixels and kitty images only if it
// said so. Sextants only where the terminal is known to draw them, by its answers or its name;
// synchronized output as it answered, else where its name is known to take it.
TerminalAbilities with_answers(TerminalAbilities abilities, const TerminalAnswers& answers,
                               const std::vector<std::string>& environment);

}  // namespace velumo
