// The picture in sixels: the whole image at first, then only the strips of it that changed.
#pragma once

#include <memory>

#include "host/terminal/terminal_picture.hpp"

namespace velumo {

// With `black` false, black is left to the cells under the images, erased to black before each.
std::unique_ptr<TerminalPicture> make_sixel_picture(const PictureLayout& layout, bool black = true);

}  // namespace velumo
