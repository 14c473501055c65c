// The picture in sixels: the whole image at first, then only the strips of it that changed.
#pragma once

#include <memory>

#include "host/terminal/terminal_picture.hpp"

namespace velumo {

std::unique_ptr<TerminalPicture> make_sixel_picture(const PictureLayout& layout);

}  // namespace velumo
