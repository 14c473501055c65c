// The picture as one kitty image, sent as PNG and replaced in place: the whole image at first,
// then, where the terminal applies them, the rectangles of it that changed, merged into a few and
// drawn into it as edits of its frame; elsewhere, or where much changed, the whole image again.
#pragma once

#include <memory>
#include <string_view>

#include "host/terminal/terminal_picture.hpp"

namespace velumo {

// edits: the terminal applies edits of the image it shows (kitty does; Konsole does not).
std::unique_ptr<TerminalPicture> make_kitty_picture(const PictureLayout& layout, bool edits);

}  // namespace velumo
