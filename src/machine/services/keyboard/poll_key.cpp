// poll_key's rarer part and char_text: keys as the texts the program compares.
#include "platform/run_time_error.hpp"
#include "services/keyboard/keyboard.hpp"

namespace velumo {

namespace {

// Presses that never become a key text: the machine's keyboard routine swallows them.
bool is_dropped(const KeyPress& press) {
  using Key = KeyPress::Key;
  if (press.length == 1 && press.bytes[0] == 0) return true;
  switch (press.key) {
    case Key::escape:
    case Key::back_space:
    case Key::tab:
    case Key::enter:
      return press.grph_held;
    case Key::editing:
      return press.grph_held || press.ctrl_held;
    case Key::stop:
    case Key::unknown_special:
      return true;
    case Key::ordinary:
      return false;
  }
  return false;
}

// A redirected standard input is read byte by byte with no translation; a Shift-JIS lead byte
// brings the next byte with it. Its end ends the program as an orderly end does.
Text read_redirected_key(Platform& platform) {
  const int first = platform.read_input_byte();
  if (first < 0) end_program();
  Text key(1, static_cast<char>(first));
  if (is_lead_byte(static_cast<std::uint8_t>(first))) {
    const int second = platform.read_input_byte();
    if (second < 0) end_program();
    key.push_back(static_cast<char>(second));
  }
  return key;
}

}  // namespace

namespace keyboard_detail {

Text take_key(Keyboard& keyboard) {
  if (keyboard.input_redirected) return read_redirected_key(*keyboard.platform);
  KeyPress press;
  while (keyboard.buffer.pop(press)) {
    if (is_dropped(press)) continue;
    return Text(reinterpret_cast<const char*>(press.bytes.data()), press.length);
  }
  return Text();
}

}  // namespace keyboard_detail

Text char_text(std::initializer_list<int> codes) {
  Text text;
  text.reserve(codes.size());
  for (const int code : codes) {
    if (code < 0 || code > 255) raise_error(ERROR_ARGUMENT_OUT_OF_RANGE, sites::char_text);
    text.push_back(static_cast<char>(code));
  }
  return text;
}

}  // namespace velumo
