// One way of drawing the frame in a terminal (kitty images, sixels, symbols): each keeps what it
// last sent, so that it sends only what the terminal does not show already.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/frame/changed_blocks.hpp"
#include "host/frame/frame.hpp"
#include "host/terminal/picture_layout.hpp"
#include "services/screen/text_layer.hpp"

namespace velumo {

struct PictureUpdate {
  const Frame& frame;
  const ChangedBlocks& changed;  // the blocks of `frame` that differ from the last one drawn
  const TextLayer& text;         // the text layer the frame shows
  std::uint64_t timeline_ns;     // the moment the frame shows (the blink phase)
  bool whole;                    // the terminal's screen holds nothing of the last picture
};

class TerminalPicture {
 public:
  virtual ~TerminalPicture() = default;
  // Appends to `out` the bytes that bring the terminal from the last picture drawn to
  // `update.frame`, on the cells of the layout the picture was made for, with the cursor where
  // they leave it; nothing when the terminal shows that already.
  virtual void draw(const PictureUpdate& update, std::string& out) = 0;
  // What takes the picture off the terminal for good when it is given back: kitty keeps its
  // images until told otherwise.
  virtual std::string_view removal() const { return {}; }
};

// The picture of `choice` for the cells of `layout`.
std::unique_ptr<TerminalPicture> make_terminal_picture(const PictureChoice& choice,
                                                       const PictureLayout& layout);

}  // namespace velumo
