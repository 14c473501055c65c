// Whether a standard handle is the console or redirected.
#pragma once

namespace velumo {

// A regular file, a pipe or a socket is redirected; a terminal, /dev/null and other character
// devices count as the console (a program started from a desktop launcher gets /dev/null).
bool is_redirected(int fd);

}  // namespace velumo
