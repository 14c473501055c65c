// What the program sends depends on which terminal it talks to where the terminal's answers
// alone cannot tell: a multiplexer between the program and the terminal answers for itself and
// takes what it does not know for a title, and only some terminals that take kitty images apply
// an edit to an image they show.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velumo {

// tmux or GNU screen between the program and the terminal, by what they put in the environment
// (TMUX, STY, or a TERM of theirs). Both take an APC string (as a kitty command is) for the
// window's or the pane's title, and screen hands an unknown OSC string on to the outer terminal
// as one: inside them no string is sent that is not drawn as text, and no kitty image at all.
bool inside_multiplexer(const std::vector<std::string>& environment);

// The questions asked of the terminal: all of them, or inside a multiplexer only those of the
// control-sequence form (nothing that a multiplexer could take for a title).
std::string terminal_questions(const std::vector<std::string>& environment);

// Whether the terminal applies an edit of a kitty image's frame (a=f) to the image it shows:
// kitty itself, known by the version it answers or by what it puts in the environment. Other
// terminals that answer the kitty query (Konsole 22.12) show the first image and ignore every
// edit of it, so they are sent whole images.
bool applies_kitty_frame_edits(std::string_view version,
                               const std::vector<std::string>& environment);

// Whether the terminal shows an empty sixel of an image (P2 = 1) as the cell under it, in the
// cell's background: xterm, known by the version it answers. mlterm shows its own background
// there instead, whatever the cell's.
bool shows_cells_under_empty_sixels(std::string_view version);

}  // namespace velumo
