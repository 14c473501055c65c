// What a terminal's screen holds, read as text (tmux capture-pane, a terminal's selection).
#pragma once

#include <cstddef>
#include <string>

namespace velumo::testing {

// Block elements (U+2580..U+259F) or sextants (U+1FB00..U+1FB3B), as the picture is drawn.
inline bool has_picture_symbols(const std::string& text) {
  for (std::size_t i = 0; i + 3 < text.size(); ++i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    if (b(0) == 0xE2 && b(1) == 0x96 && b(2) >= 0x80 && b(2) <= 0x9F) return true;
    if (b(0) == 0xF0 && b(1) == 0x9F && b(2) == 0xAC && b(3) >= 0x80 && b(3) <= 0xBB) return true;
  }
  return false;
}

}  // namespace velumo::testing
