// The PC-9801 keys by name, each with the presses it must give, whichever frontend spells it.
// The frontends' tests each hold a table of their own spellings keyed by these names (the native
// one for the window, a terminal and a browser; the Windows one for the Win32 window), so that
// what a key means is written once and no frontend can drift from the others.
#pragma once

#include <string_view>
#include <vector>

#include "services/keyboard/key_press.hpp"

namespace velumo::testing {

struct NamedKey {
  const char* name;
  std::vector<KeyPress> presses;  // what every spelling of the key gives: none, or one
};

const std::vector<NamedKey>& named_keys();

// The presses of the key of that name; a name not in the table throws std::out_of_range, so that
// a misspelt row fails its test rather than passing with nothing to compare.
const std::vector<KeyPress>& presses_of_named_key(std::string_view name);

}  // namespace velumo::testing
