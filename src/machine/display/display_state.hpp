// What the display program keeps for the whole run and for each cycle.
#pragma once

#include <array>

#include "services/numbers/single.hpp"
#include "services/text/text.hpp"

namespace velumo {

struct FigurePoint {
  float dx, dy;
};

// The figure: 13 points in a box 4 wide and 5 high, in the order they are plotted.
//   . X . X
//   . X X X
//   . X X .
//   X X X X
//   . X . X
inline constexpr std::array<FigurePoint, 13> FIGURE_POINTS{{
    {0, 3},
    {1, 0},
    {1, 1},
    {1, 2},
    {1, 3},
    {1, 4},
    {2, 1},
    {2, 2},
    {2, 3},
    {3, 0},
    {3, 1},
    {3, 3},
    {3, 4},
}};

// The four settings a preset token chooses; written once at start-up, read-only afterwards.
struct DisplaySettings {
  Single colour_range{15};
  Single restart_odds{35000};
  Single scatter_limit{395};
  Single star_enabled{0};
};

struct DisplayState {
  DisplaySettings settings;
  Text message_text;
  Single star_step{1};  // carries over from cycle to cycle
  // The cycle's message and star positions, in text rows and columns.
  Single message_row, message_column;
  Single star_row, star_column;
};

}  // namespace velumo
