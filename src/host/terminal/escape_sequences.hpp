// The escape sequences the terminal display writes, each named once: the screen's modes, the
// picture, the final text and the questions are put together from these, and the answers are
// read by the same introducers. (The keys the terminal sends are the key decoder's.)
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace velumo {

// A sequence made of others, at compile time: joined<A, B, ...> is A, then B, ... as one.
template <const std::string_view&... Parts>
class JoinedSequence {
  static constexpr std::size_t SIZE = (Parts.size() + ...);
  static constexpr std::array<char, SIZE> BYTES = [] {
    std::array<char, SIZE> bytes{};
    std::size_t at = 0;
    ((std::copy(Parts.begin(), Parts.end(), bytes.begin() + at), at += Parts.size()), ...);
    return bytes;
  }();

 public:
  static constexpr std::string_view VALUE{BYTES.data(), SIZE};
};
template <const std::string_view&... Parts>
inline constexpr std::string_view joined = JoinedSequence<Parts...>::VALUE;

// The control sequence introducer (ECMA-48), the same with the private marker that DEC's modes
// and their answers use, and the string terminator that ends the strings (OSC, DCS, APC).
inline constexpr std::string_view CSI = "\x1b[";
inline constexpr std::string_view PRIVATE_CSI = "\x1b[?";
inline constexpr std::string_view ST = "\x1b\\";

// The screen's modes.
inline constexpr std::string_view ALTERNATE_SCREEN_ON = "\x1b[?1049h";
inline constexpr std::string_view ALTERNATE_SCREEN_OFF = "\x1b[?1049l";
inline constexpr std::string_view HIDE_CURSOR = "\x1b[?25l";
inline constexpr std::string_view SHOW_CURSOR = "\x1b[?25h";
inline constexpr std::string_view AUTO_WRAP_OFF = "\x1b[?7l";
inline constexpr std::string_view AUTO_WRAP_ON = "\x1b[?7h";
// Synchronized output: the terminal shows nothing of what comes between until the end.
inline constexpr std::string_view SYNC_BEGIN = "\x1b[?2026h";
inline constexpr std::string_view SYNC_END = "\x1b[?2026l";

// Drawing.
inline constexpr std::string_view RESET_ATTRIBUTES = "\x1b[0m";
inline constexpr std::string_view ERASE_SCREEN = "\x1b[2J";
inline constexpr std::string_view ERASE_TO_LINE_END = "\x1b[K";
inline constexpr std::string_view CURSOR_HOME = "\x1b[H";
// The usual attributes on colour 16 of 256, which is black in every terminal that has them,
// unlike 0, which is the user's.
inline constexpr std::string_view BLACK_BACKGROUND = "\x1b[0;48;5;16m";
// The screen cleared to black round the picture, whatever the terminal's own background is.
inline constexpr std::string_view BLACK_SCREEN =
    joined<BLACK_BACKGROUND, ERASE_SCREEN, RESET_ATTRIBUTES>;

// Moves the cursor to a cell (1-based).
std::string cursor_to(int row, int column);
// Moves the cursor to a column of its row (1-based).
std::string cursor_to_column(int column);
// Moves the cursor up by `rows`.
std::string cursor_up(int rows);
// Erases `count` cells from the cursor on, to the current background.
std::string erase_characters(int count);

// Sixels: a device control string. P1 = 9: square pixels; P2 = 1: what no sixel sets stays as it
// was. The sixel data follows, and ST ends it.
inline constexpr std::string_view SIXELS_BEGIN = "\x1bP9;1;0q";

// Kitty's graphics commands: an application program command starting with G, ended by ST.
inline constexpr std::string_view KITTY_GRAPHICS = "\x1b_G";
// The picture is image 1 (i=1), placement 1: the program has the terminal's alternate screen to
// itself. This takes it off the terminal; q=2: no reply on the keyboard's line.
inline constexpr std::string_view KITTY_DELETE_IMAGE = "\x1b_Ga=d,d=I,i=1,q=2\x1b\\";

// The questions, and how their answers start. Kitty graphics: a 1x1 image queried, never shown.
inline constexpr std::string_view KITTY_QUERY = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
// The terminal's name and version (XTVERSION), answered as DCS >| NAME ST.
inline constexpr std::string_view VERSION_QUERY = "\x1b[>q";
inline constexpr std::string_view VERSION_ANSWER = "\x1bP>|";
// The sixel image's largest size (XTSMGRAPHICS, item 2, read the maximum).
inline constexpr std::string_view SIXEL_SIZE_QUERY = "\x1b[?2;4;0S";
// The cell's size in pixels, answered as CSI 6 ; height ; width t.
inline constexpr std::string_view CELL_SIZE_QUERY = "\x1b[16t";
// Whether the terminal knows synchronized output (DECRQM of mode 2026).
inline constexpr std::string_view SYNC_MODE_QUERY = "\x1b[?2026$p";
// The background colour (OSC 11), answered as OSC 11 ; rgb:... ST.
inline constexpr std::string_view BACKGROUND_QUERY = "\x1b]11;?\x1b\\";
inline constexpr std::string_view BACKGROUND_ANSWER = "\x1b]11;";
// The primary device attributes, answered as CSI ? ... c.
inline constexpr std::string_view DEVICE_ATTRIBUTES_QUERY = "\x1b[c";

}  // namespace velumo
