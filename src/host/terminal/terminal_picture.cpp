/*
 * Picks the maker that fits the chosen kind and returns its picture behind the common interface.
 */
#include "host/terminal/terminal_picture.hpp"

#include "host/terminal/kitty_picture.hpp"
#include "host/terminal/sixel_picture.hpp"
#include "host/terminal/symbol_picture.hpp"

namespace velumo {

std::unique_ptr<TerminalPicture> make_terminal_picture(const PictureChoice& choice,
                                                       const PictureLayout& layout) {
  if (choice.kind == PictureKind::symbols) return make_symbol_picture(choice, layout);
  if (choice.kind == PictureKind::kitty) return make_kitty_picture(layout, choice.kitty_edits);
  // Every kind not tested above ends up as sixels, so a new one needs its own test before this.
  return make_sixel_picture(layout, choice.sixel_black);
}

}  // namespace velumo
