#include "host/terminal/cursor_addressing.hpp"

#include <curses.h>
#include <term.h>

#include <string>

namespace velumo {

Fallible<void> terminal_places_the_cursor(const char* term) {
  const std::string name = term ? term : "";
  const Failure cannot{"cannot show the screen in a terminal: " +
                       (name.empty() ? std::string("TERM is not set")
                                     : "TERM=" + name + " cannot place the cursor")};
  if (name.empty() || name == "dumb") return cannot;
  // The database's entry, read without touching the terminal (-1: no size asked of it). The
  // entry is dropped again at once: nothing else uses it.
  int found = 0;
  TERMINAL* const before = cur_term;
  if (setupterm(name.c_str(), -1, &found) != OK || found != 1) {
    set_curterm(before);
    return {};  // unknown here: asked later, it says what it shows
  }
  const char* place_cursor = tigetstr("cup");
  del_curterm(set_curterm(before));
  if (place_cursor == nullptr || place_cursor == reinterpret_cast<const char*>(-1)) {
    return cannot;
  }
  return {};
}

}  // namespace velumo
