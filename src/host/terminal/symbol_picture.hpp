// The picture in symbols: the frame reduced to cells of sextants or quadrants (SextantReduction),
// with the text layer over it as the terminal's own characters, printed cell by cell.
//
// Only the cells that differ from what the terminal shows are printed, each run of them from a
// cursor position of its own, colours set only where they change along the run. A frame of the
// display program changes a few dozen of a few thousand cells; the changed blocks of the frame
// tell which cells to reduce again.
#pragma once

#include <memory>

#include "host/terminal/picture_layout.hpp"
#include "host/terminal/terminal_picture.hpp"

namespace velumo {

std::unique_ptr<TerminalPicture> make_symbol_picture(const PictureChoice& choice,
                                                     const PictureLayout& layout);

}  // namespace velumo
