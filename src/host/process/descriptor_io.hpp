// Writing to a descriptor that blocks, and the text the machine writes, as a stream outside it
// carries that.
#pragma once

#include <string>
#include <string_view>

namespace velumo {

// Writes all of `bytes`, going on after a signal unless an end was asked for. 0, or the error
// that cut the write short.
int write_all(int fd, std::string_view bytes);

// The machine's Shift-JIS text in UTF-8, with plain line feeds (its CR LF lose the CR).
std::string report_for_stream(std::string_view shift_jis);

}  // namespace velumo
