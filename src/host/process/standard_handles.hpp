// Whether a standard handle is the console or redirected.
#pragma once

#include <sys/stat.h>

#include "host/fallible.hpp"

namespace velumo {

// A regular file, a pipe or a socket is redirected; a terminal, /dev/null and other character
// devices count as the console (a program started from a desktop launcher gets /dev/null).
bool is_redirected(int fd);

// Opens /dev/null on each of the three standard handles that is closed, before the program opens
// any file: a file would otherwise take the free number, and what is meant for standard output
// (the report) would land in it. A closed handle and /dev/null both count as the console, so
// nothing else changes. A failure when /dev/null cannot be had: the run would then be at risk.
Fallible<void> open_closed_standard_handles();

// Whether the file `info` describes is the one open on `handle` (the same device and inode).
bool is_handle_of(const struct stat& info, int handle);

}  // namespace velumo
