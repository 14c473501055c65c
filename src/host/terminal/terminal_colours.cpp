/*
 * Turns a 24-bit colour into the parameter text of a colour sequence. The depth picks the form:
 * direct colour is written channel by channel, while the two indexed depths search their palette
 * for the entry at the least weighted distance. Each result is remembered in nearest_, which holds
 * indices of one palette only, that of the object's depth.
 */
#include "host/terminal/terminal_colours.hpp"

#include <array>
#include <charconv>

namespace velumo {

namespace {

// The 16 basic colours as most terminals show them by default.
constexpr std::array<std::uint32_t, 16> BASIC = {
    0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
    0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
// The levels of the 6 x 6 x 6 colour cube of the 256 colours (16..231); 232..255 are greys.
constexpr std::array<int, 6> CUBE = {0, 95, 135, 175, 215, 255};

std::uint32_t rgb_of(int red, int green, int blue) {
  return static_cast<std::uint32_t>(red << 16 | green << 8 | blue);
}

int distance(std::uint32_t a, std::uint32_t b) {
  const int r = static_cast<int>(a >> 16 & 0xFF) - static_cast<int>(b >> 16 & 0xFF);
  const int g = static_cast<int>(a >> 8 & 0xFF) - static_cast<int>(b >> 8 & 0xFF);
  const int bl = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
  // Weighted roughly as the eye weighs the primaries.
  return 3 * r * r + 6 * g * g + bl * bl;
}

// Takes 16..255 only: a lower index would make cube negative and read outside CUBE.
std::uint32_t indexed_rgb(int index) {
  if (index >= 232) {
    const int grey = 8 + 10 * (index - 232);
    return rgb_of(grey, grey, grey);
  }
  const int cube = index - 16;
  // The cube index is a number in base 6 with red as its highest digit: index 110 gives cube 94,
  // digits 2, 3 and 4, so the levels 135, 175 and 215.
  return rgb_of(CUBE[cube / 36], CUBE[cube / 6 % 6], CUBE[cube % 6]);
}

void append_number(std::string& out, int value) {
  // Eight characters are ample: the values passed are channels, palette indices and colour codes,
  // none above 255.
  char digits[8];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

int TerminalColours::nearest(std::uint32_t rgb) {
  if (const auto found = nearest_.find(rgb); found != nearest_.end()) return found->second;
  int best = 0;
  int least = INT32_MAX;
  if (depth_ == ColourDepth::indexed_256) {
    for (int index = 16; index < 256; ++index) {
      const int d = distance(rgb, indexed_rgb(index));
      // Strictly less, so of equally near colours the lowest index is kept.
      if (d < least) {
        least = d;
        best = index;
      }
    }
  } else {
    for (int index = 0; index < 16; ++index) {
      const int d = distance(rgb, BASIC[static_cast<std::size_t>(index)]);
      if (d < least) {
        least = d;
        best = index;
      }
    }
  }
  // The frame holds few colours, but the picture's averages may make many: the table is kept
  // small rather than complete.
  if (nearest_.size() > 4096) nearest_.clear();
  nearest_.emplace(rgb, best);
  return best;
}

void TerminalColours::append(std::string& out, std::uint32_t rgb, bool background) {
  switch (depth_) {
    case ColourDepth::direct:
      out += background ? "48;2;" : "38;2;";
      append_number(out, static_cast<int>(rgb >> 16 & 0xFF));
      out += ';';
      append_number(out, static_cast<int>(rgb >> 8 & 0xFF));
      out += ';';
      append_number(out, static_cast<int>(rgb & 0xFF));
      return;
    case ColourDepth::indexed_256:
      out += background ? "48;5;" : "38;5;";
      append_number(out, nearest(rgb));
      return;
    case ColourDepth::indexed_16: {
      const int index = nearest(rgb);
      // Indices 0..7 become 30..37 or 40..47, and 8..15 become 90..97 or 100..107: index 12 as a
      // background gives 100 + 4 = 104.
      append_number(out,
                    (index < 8 ? (background ? 40 : 30) : (background ? 100 : 90)) + index % 8);
      return;
    }
    case ColourDepth::two_colours:
      return;
  }
}

}  // namespace velumo
