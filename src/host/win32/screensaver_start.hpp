// Whether the program was started as a screensaver: under a name ending in .scr, as the system's
// screensaver settings start it, with the screensaver's arguments rather than the program's.
#pragma once

namespace velumo {

bool started_as_screensaver();

}  // namespace velumo
