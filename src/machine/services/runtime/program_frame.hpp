// The frame around the display program: the start-up sequence before its first statement, the
// error report, and the end sequence that every way of ending shares.
#pragma once

#include "platform/run_time_error.hpp"
#include "services/runtime/machine.hpp"

namespace velumo {

inline constexpr char MODULE_NAME[] = "VELUMO  ";  // always 8 characters in the report

using DisplayProgram = void (*)(Machine&);

// Runs the program from its first statement through the report and the prompt of a run-time
// error, and tells how it ended. What the console restoration gives back comes after this, once
// the host has seen what the screen showed last.
ProgramEnd run_program(Machine& machine, DisplayProgram program);

// The report of a run-time error, as Shift-JIS bytes with CR LF line ends.
std::string error_report(const ProgramEnd& end);

// The machine's part of console restoration: the function-key row blanked, the text colour and
// the palette back to their defaults, the graphics plane cleared and hidden. The text stays.
void restore_console(Machine& machine);

}  // namespace velumo
