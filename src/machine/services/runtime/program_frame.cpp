#include "services/runtime/program_frame.hpp"

#include <cstdio>

#include "services/text/shift_jis.hpp"

namespace velumo {

namespace {

constexpr char PROMPT[] = "何かキーを押してください";
constexpr int PROMPT_PAUSE_THOUSANDS = 200;  // the busy countdown: 200 x 1000 steps

// The system's own messages are written here in UTF-8; the machine shows them in Shift-JIS.
std::string shift_jis(std::string_view utf8) {
  return Utf8ToShiftJis().convert(utf8).bytes;
}

// On the console the report starts at the text cursor, over whatever the display shows.
void write_report(Machine& machine, const ProgramEnd& end) {
  const std::string report = error_report(end);
  if (machine.output_redirected) {
    machine.platform.write_standard_output(report);
  } else {
    write_console_text(machine.screen, report);
  }
}

// Shown only when both standard handles are the console: someone is there to press a key.
void prompt(Machine& machine) {
  write_console_text(machine.screen, "\r\n" + shift_jis(PROMPT));
  for (int i = 0; i < PROMPT_PAUSE_THOUSANDS; ++i) machine.platform.charge(Cost::countdown_step);
  // Keys typed before the pause ended do not count.
  KeyBuffer& buffer = machine.keyboard.buffer;
  machine.platform.gather_keys(buffer);
  buffer.clear();
  machine.platform.wait_for_key(buffer);
  buffer.clear();
  write_console_text(machine.screen, "\r\n");
}

}  // namespace

std::string error_report(const ProgramEnd& end) {
  char location[16];
  std::snprintf(location, sizeof location, "%04X:%04X", end.site.segment, end.site.offset);
  return "\r\n" + shift_jis(error_message(end.error_number)) + "\r\n" + "module=" + MODULE_NAME +
         " at address " + location + "\r\n";
}

ProgramEnd run_program(Machine& machine, DisplayProgram program) {
  ProgramEnd end;
  try {
    program(machine);
  } catch (const ProgramEnd& ended) {
    end = ended;
  }
  machine.platform.enter_end_sequence();
  if (end.error_number != 0) {
    write_report(machine, end);
    if (!machine.keyboard.input_redirected && !machine.output_redirected) prompt(machine);
  }
  return end;
}

void restore_console(Machine& machine) {
  TextLayer& text = machine.screen.text;
  text.blank_last_row();
  text.set_colour(DEFAULT_TEXT_COLOUR);
  set_default_palette(machine.screen.plane);
  machine.screen.plane.pixels.fill(0);
  machine.screen.plane.shown = false;
}

}  // namespace velumo
