// The picture as one kitty image, sent as PNG and replaced in place: the whole image at first,
// then only the rectangles of it that changed, drawn into it as edits of its frame.
#pragma once

#include <memory>
#include <string_view>

#include "host/terminal/terminal_picture.hpp"

namespace velumo {

// The number the image goes by; a program of its own in the terminal's screen has no other.
inline constexpr int KITTY_IMAGE_ID = 1;
// Takes the image off the terminal; q=2: no reply on the keyboard's line.
inline constexpr std::string_view KITTY_DELETE_IMAGE = "\x1b_Ga=d,d=I,i=1,q=2\x1b\\";

std::unique_ptr<TerminalPicture> make_kitty_picture(const PictureLayout& layout);

}  // namespace velumo
