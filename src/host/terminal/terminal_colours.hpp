// Colours as a terminal is told them, in as many as it has: 24-bit, the 240 fixed ones of the 256
// (the 16 lowest are the user's to redefine), or the 16 basic ones, each the nearest to the colour
// asked for.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "host/terminal/picture_layout.hpp"

namespace velumo {

class TerminalColours {
 public:
  explicit TerminalColours(ColourDepth depth) : depth_(depth) {}

  ColourDepth depth() const { return depth_; }
  // Appends the parameters of a Select Graphic Rendition (without `ESC [` and `m`) that make
  // 0x00RRGGBB the foreground or the background; nothing in two colours.
  void append(std::string& out, std::uint32_t rgb, bool background);

 private:
  // The index of the nearest colour of the depth, found once for each colour asked for.
  int nearest(std::uint32_t rgb);

  ColourDepth depth_;
  std::unordered_map<std::uint32_t, int> nearest_;
};

}  // namespace velumo
