// Whether a terminal can place the cursor: every picture and the final text are drawn by moving
// it, so a terminal that cannot (TERM=dumb, as editors' shell buffers set it, or a printing
// terminal) would show a scroll of escape codes instead.
#pragma once

#include "host/fallible.hpp"

namespace velumo {

// `term` is TERM's value (nullptr when unset). A failure when it is unset, empty or "dumb", or
// when the terminal database knows it as a terminal without cursor addressing ("cup"). A name
// the database does not know is given the benefit of the doubt: a terminal reached over ssh is
// often missing from the remote machine's database, and asking it answers for itself.
Fallible<void> terminal_places_the_cursor(const char* term);

}  // namespace velumo
