#include "host/terminal/terminal_key_decoder.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "services/keyboard/key_catalogue.hpp"
#include "services/text/utf8.hpp"

namespace velumo {
namespace {

constexpr unsigned char ESC = 0x1B;

// How far the decoder got at the front of the pending bytes.
struct Step {
  bool complete;         // false: the bytes so far begin something longer; wait for more
  std::size_t consumed;  // when complete: bytes to take off the front (at least one)
};
constexpr Step INCOMPLETE{false, 0};

unsigned char at(std::string_view bytes, std::size_t i) {
  return static_cast<unsigned char>(bytes[i]);
}

// A single byte as the machine's keyboard reports it. The terminal's DEL (127) is what most of
// them send for the backspace key, so it is BS as much as 8 is. Ctrl with a letter arrives as its
// control code, with nothing to say that Ctrl was held.
KeyPress from_single_byte(std::uint8_t byte, HeldKeys held) {
  switch (byte) {
    case 13:
      return control_key_press(ControlKey::enter, held);
    case 9:
      return control_key_press(ControlKey::tab, held);
    case 8:
    case 127:
      return control_key_press(ControlKey::back_space, held);
    case ESC:
      return control_key_press(ControlKey::escape, held);
    default:
      return code_press(byte, held);
  }
}

KeyPress from_single_byte(std::uint8_t byte, bool grph) {
  return from_single_byte(byte, HeldKeys{.grph = grph});
}

// xterm's modifier parameter: 1 plus the sum of Shift 1, Alt 2, Ctrl 4, Meta 8.
std::optional<HeldKeys> xterm_modifiers(int parameter) {
  if (parameter < 1 || parameter > 16) return std::nullopt;
  const int held = parameter - 1;
  return HeldKeys{.shift = (held & 1) != 0, .grph = (held & (2 | 8)) != 0, .ctrl = (held & 4) != 0};
}

// What a sequence names, before its modifiers are applied.
struct Named {
  enum class Kind : std::uint8_t { editing, function, character };
  Kind kind;
  std::uint8_t value;    // editing: an EditingKey; function: its number, 1..10; character: its byte
  bool shifted = false;  // a code that already means SHIFT with the function key
};

constexpr Named editing(EditingKey key) {
  return {Named::Kind::editing, static_cast<std::uint8_t>(key)};
}
constexpr Named function(int number, bool shifted = false) {
  return {Named::Kind::function, static_cast<std::uint8_t>(number), shifted};
}
constexpr Named character(std::uint8_t byte) {
  return {Named::Kind::character, byte};
}

// The machine gives a function key the same code whatever CTRL and GRPH do; the poll only
// filters editing keys and a few characters by them, so they are passed on as flags.
KeyPress press_of(Named named, HeldKeys held, bool grph) {
  held.grph = grph || held.grph;
  switch (named.kind) {
    case Named::Kind::editing:
      return editing_key_press(static_cast<EditingKey>(named.value), held);
    case Named::Kind::function:
      held.shift = held.shift || named.shifted;
      return function_key_press(named.value, held).value_or(KeyPress{});
    case Named::Kind::character:
      return from_single_byte(named.value, held);
  }
  return {};
}

// The numeric parameters of a key sequence: at most two, digits and ';' only. -1 where one is
// left out. Anything else (private markers, intermediates, more parameters) is no key we know.
std::optional<std::array<int, 2>> key_parameters(std::string_view text) {
  std::array<int, 2> values{-1, -1};
  std::size_t index = 0;
  for (const char c : text) {
    if (c == ';') {
      if (++index == values.size()) return std::nullopt;
    } else if (c >= '0' && c <= '9') {
      if (values[index] > 999) return std::nullopt;
      values[index] = (values[index] < 0 ? 0 : values[index] * 10) + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  return values;
}

template <typename Name>
struct KeyName {
  Name name;
  Named named;
};

template <typename Name, std::size_t N>
std::optional<Named> named_in(const KeyName<Name> (&table)[N], Name name) {
  for (const KeyName<Name>& entry : table) {
    if (entry.name == name) return entry.named;
  }
  return std::nullopt;
}

// The keys that VT220-style terminals number, as in `ESC [ 2 ~`, beside the runs of function
// keys below. The rxvt family and the linux console send SHIFT + F3..F10 as keys of their own,
// above F12.
constexpr KeyName<int> NUMBERED_KEYS[] = {
    {1, editing(EditingKey::home_clr)},
    {7, editing(EditingKey::home_clr)},
    {2, editing(EditingKey::ins)},
    {3, editing(EditingKey::del)},
    {4, editing(EditingKey::help)},
    {8, editing(EditingKey::help)},
    {5, editing(EditingKey::roll_down)},
    {6, editing(EditingKey::roll_up)},
    {25, function(3, true)},
    {26, function(4, true)},
    {28, function(5, true)},
    {29, function(6, true)},
};

std::optional<Named> numbered_key(int number) {
  if (const auto named = named_in(NUMBERED_KEYS, number)) return named;
  if (number >= 11 && number <= 15) return function(number - 10);
  if (number >= 17 && number <= 21) return function(number - 11);
  if (number >= 31 && number <= 34) return function(number - 24, true);
  return std::nullopt;  // F11, F12 and the rest: keys the machine does not have
}

// Cursor keys, Home and End as both CSI and SS3 send them, and F1..F4 as SS3 does.
constexpr KeyName<unsigned char> CURSOR_KEYS[] = {
    {'A', editing(EditingKey::cursor_up)},
    {'B', editing(EditingKey::cursor_down)},
    {'C', editing(EditingKey::cursor_right)},
    {'D', editing(EditingKey::cursor_left)},
    {'H', editing(EditingKey::home_clr)},
    {'F', editing(EditingKey::help)},
    {'P', function(1)},
    {'Q', function(2)},
    {'R', function(3)},
    {'S', function(4)},
};

std::optional<Named> cursor_key(unsigned char final) {
  return named_in(CURSOR_KEYS, final);
}

// rxvt marks modified keys by the final byte and lowers the letter of a modified cursor key.
std::optional<Named> lowered_cursor_key(unsigned char final) {
  if (final < 'a' || final > 'd') return std::nullopt;
  return cursor_key(static_cast<unsigned char>(final - 'a' + 'A'));
}

// `ESC [ parameters final`.
void interpret_csi(std::string_view parameters, unsigned char final, bool grph,
                   std::vector<KeyPress>& out) {
  const auto values = key_parameters(parameters);
  if (!values) return;
  const int number = (*values)[0] < 0 ? 1 : (*values)[0];
  const bool modified = (*values)[1] >= 0;
  std::optional<HeldKeys> held = xterm_modifiers(modified ? (*values)[1] : 1);
  if (!held) return;

  std::optional<Named> named;
  switch (final) {
    case '~':
      named = numbered_key(number);
      break;
    case '$':
    case '^':
    case '@':
      if (modified) return;
      held->shift = final != '^';
      held->ctrl = final != '$';
      named = numbered_key(number);
      break;
    case 'Z':  // SHIFT + TAB: the machine's TAB does not change with SHIFT
      if (number == 1) named = character(9);
      break;
    default:
      if (number != 1) return;
      named = cursor_key(final);
      if (!named && !modified && parameters.empty()) {
        named = lowered_cursor_key(final);
        held->shift = named.has_value();
      }
      break;
  }
  if (named) out.push_back(press_of(*named, *held, grph));
}

// `ESC O final`, with xterm's modifier between them in older versions.
void interpret_ss3(std::string_view parameters, unsigned char final, bool grph,
                   std::vector<KeyPress>& out) {
  const auto values = key_parameters(parameters);
  if (!values) return;
  const int modifier = (*values)[1] >= 0 ? (*values)[1] : (*values)[0] >= 0 ? (*values)[0] : 1;
  std::optional<HeldKeys> held = xterm_modifiers(modifier);
  if (!held) return;

  std::optional<Named> named = cursor_key(final);
  if (!named) {
    named = lowered_cursor_key(final);
    if (named) {
      held->ctrl = true;
    } else if (final == 'M') {
      named = character(13);  // the keypad's Enter in application mode
    } else if (final == 'X') {
      named = character('=');
    } else if (final >= 'j' && final <= 'y') {
      named = character(static_cast<std::uint8_t>(final - 0x40));  // keypad * + , - . / 0..9
    }
  }
  if (named) out.push_back(press_of(*named, *held, grph));
}

bool is_final_byte(unsigned char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

constexpr unsigned char BEL = 0x07;
constexpr unsigned char CAN = 0x18;
constexpr unsigned char SUB = 0x1A;
constexpr unsigned char DEL = 0x7F;

// Inside a control sequence or a control string, CAN and SUB abandon it (and are consumed with
// it), ESC abandons it and begins the next sequence, and the other control bytes and DEL are
// ignored where they stand: a terminal that interleaves them with an answer has not ended it.
bool cancels(unsigned char byte) {
  return byte == CAN || byte == SUB;
}
bool ignored_inside(unsigned char byte) {
  return (byte < 0x20 && byte != ESC && !cancels(byte)) || byte == DEL;
}

// An answer of the terminal, kept whole but for the bytes ignored inside it (its last
// `terminator` bytes are kept as they are); the oldest gives way when nobody takes them.
void keep_answer(std::string_view sequence, std::size_t terminator,
                 std::vector<std::string>& answers) {
  if (answers.size() >= MAX_KEPT_ANSWERS) answers.erase(answers.begin());
  std::string kept(sequence.substr(0, 2));
  for (std::size_t i = 2; i + terminator < sequence.size(); ++i) {
    if (!ignored_inside(at(sequence, i))) kept += sequence[i];
  }
  kept += sequence.substr(sequence.size() - terminator);
  answers.push_back(std::move(kept));
}

// Answers end in these where keys never do: device attributes (c), window and cell sizes (t) and
// mode reports ($ y, after a private marker).
bool is_answer_final(unsigned char byte) {
  return byte == 'c' || byte == 't' || byte == 'y';
}

// `ESC [` and what follows, up to its final byte. Bytes no key sequence holds (controls, DEL,
// bytes above ASCII) are ignored inside it, as a terminal's own parser does, and CAN, SUB or ESC
// abandon it: none of them is ever read as a key of its own. A private marker (`<`..`?`) first
// marks an answer: keys have none.
Step decode_csi(std::string_view bytes, bool grph, std::vector<KeyPress>& out,
                std::vector<std::string>& answers) {
  if (bytes.size() < 3) return INCOMPLETE;
  if (at(bytes, 2) == '[') {  // the linux console's F1..F5: ESC [ [ A..E
    if (bytes.size() < 4) return INCOMPLETE;
    const unsigned char final = at(bytes, 3);
    if (!is_final_byte(final)) return {true, 3};
    if (final >= 'A' && final <= 'E') out.push_back(press_of(function(final - 'A' + 1), {}, grph));
    return {true, 4};
  }
  const bool private_marker = at(bytes, 2) >= '<' && at(bytes, 2) <= '?';
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    const unsigned char byte = at(bytes, i);
    // rxvt ends SHIFT + editing key with '$', which is elsewhere an intermediate byte
    if (is_final_byte(byte) || (byte == '$' && !private_marker)) {
      if (private_marker || is_answer_final(byte)) {
        keep_answer(bytes.substr(0, i + 1), 1, answers);
      } else {
        std::string parameters;
        for (const char c : bytes.substr(2, i - 2)) {
          if (!ignored_inside(static_cast<unsigned char>(c))) parameters += c;
        }
        interpret_csi(parameters, byte, grph, out);
      }
      return {true, i + 1};
    }
    if (cancels(byte)) return {true, i + 1};
    if (byte == ESC) return {true, i};
  }
  return INCOMPLETE;
}

// Whether `ESC introducer next` begins an answer in a string (an operating system command such
// as a colour, a graphics reply, a device control string such as the terminal's version) rather
// than GRPH with a key: the answers begin with a digit, the graphics protocol's G, or a
// parameter of the device control string.
bool begins_answer_string(unsigned char introducer, unsigned char next) {
  // No key has a control byte after ESC and one of the introducers: a control ignored inside the
  // string.
  if (ignored_inside(next) && next != DEL) return true;
  switch (introducer) {
    case ']':
      return next >= '0' && next <= '9';
    case '_':
      return next == 'G';
    case 'P':
      return (next >= '0' && next <= '9') || next == ';' || next == '>' || next == '|' ||
             next == '!' || next == '$' || next == '+' || next == '=';
    default:
      return false;
  }
}

bool is_string_introducer(unsigned char byte) {
  return byte == ']' || byte == '_' || byte == 'P';
}

// `ESC ] ...`, `ESC _ ...` or `ESC P ...`, ended by ST (`ESC \\`) or, for the first, by BEL. An
// ESC that begins no ST abandons it and is read afresh as the start of what follows; CAN and SUB
// abandon it with themselves; other controls are ignored inside it.
Step decode_string(std::string_view bytes, std::vector<std::string>& answers) {
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    const unsigned char byte = at(bytes, i);
    if (byte == BEL && at(bytes, 1) == ']') {
      keep_answer(bytes.substr(0, i + 1), 1, answers);
      return {true, i + 1};
    }
    if (byte == ESC) {
      if (i + 1 == bytes.size()) return INCOMPLETE;
      if (at(bytes, i + 1) != '\\') return {true, i};
      keep_answer(bytes.substr(0, i + 2), 2, answers);
      return {true, i + 2};
    }
    if (cancels(byte)) return {true, i + 1};
  }
  return INCOMPLETE;
}

// `ESC O` and what follows.
Step decode_ss3(std::string_view bytes, bool grph, std::vector<KeyPress>& out) {
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    const unsigned char byte = at(bytes, i);
    if (is_final_byte(byte)) {
      interpret_ss3(bytes.substr(2, i - 2), byte, grph, out);
      return {true, i + 1};
    }
    if (!(byte >= '0' && byte <= '9') && byte != ';') return {true, i};
  }
  return INCOMPLETE;
}

// The UTF-8 character at the front: its length, 0 when none can start there, or incomplete.
Step utf8_character(std::string_view bytes) {
  const Utf8Front front = utf8_front(bytes);
  if (front.incomplete) return INCOMPLETE;
  return {true, front.length};
}

Step decode_character(std::string_view bytes, bool grph, CharacterKeys& character_keys,
                      std::vector<KeyPress>& out) {
  const unsigned char first = at(bytes, 0);
  if (first < 0x80) {
    out.push_back(from_single_byte(first, grph));
    return {true, 1};
  }
  const Step character = utf8_character(bytes);
  if (!character.complete) return character;
  // Only the first byte of a broken character is dropped, so that a good character among the
  // bytes that follow still counts.
  if (character.consumed == 0) return {true, 1};
  if (const auto press = character_keys.press(bytes.substr(0, character.consumed), grph)) {
    out.push_back(*press);
  }
  return {true, character.consumed};
}

// An ESC that starts no sequence is GRPH held with the key after it. Under that, a second ESC
// is the ESC key itself, unless it starts a sequence: rxvt sends GRPH + cursor key that way.
Step decode_at(std::string_view bytes, bool grph, CharacterKeys& character_keys,
               std::vector<KeyPress>& out, std::vector<std::string>& answers) {
  if (at(bytes, 0) != ESC) return decode_character(bytes, grph, character_keys, out);
  if (bytes.size() == 1) return INCOMPLETE;
  if (at(bytes, 1) == '[') return decode_csi(bytes, grph, out, answers);
  if (at(bytes, 1) == 'O') return decode_ss3(bytes, grph, out);
  if (!grph && is_string_introducer(at(bytes, 1))) {
    if (bytes.size() == 2) return INCOMPLETE;
    if (begins_answer_string(at(bytes, 1), at(bytes, 2))) return decode_string(bytes, answers);
  }
  if (grph) {
    out.push_back(from_single_byte(ESC, true));
    return {true, 1};
  }
  const Step held = decode_at(bytes.substr(1), true, character_keys, out, answers);
  if (!held.complete) return held;
  return {true, held.consumed + 1};
}

}  // namespace

void TerminalKeyDecoder::decode_pending(std::vector<KeyPress>& out) {
  while (!pending_.empty()) {
    const Step step = decode_at(pending_, false, character_keys_, out, answers_);
    if (!step.complete) {
      if (pending_.size() >= MAX_PENDING_BYTES) {
        const bool string = at(pending_, 0) == ESC && is_string_introducer(at(pending_, 1));
        skipping_ = !string                  ? Skip::sequence
                    : at(pending_, 1) == ']' ? Skip::command_string
                                             : Skip::string;
        pending_.clear();
      }
      return;
    }
    pending_.erase(0, step.consumed);
  }
}

bool TerminalKeyDecoder::skipped(unsigned char byte) {
  switch (skipping_) {
    case Skip::none:
      return false;
    case Skip::sequence:
      if (byte == ESC) {
        skipping_ = Skip::none;
        return false;
      }
      if (!is_final_byte(byte) && !cancels(byte)) return true;
      skipping_ = Skip::none;
      return true;
    case Skip::string:
    case Skip::command_string:
      if (byte == ESC) {
        skipping_ = Skip::string_escape;
        return true;
      }
      if (cancels(byte) || (byte == BEL && skipping_ == Skip::command_string)) {
        skipping_ = Skip::none;
      }
      return true;
    case Skip::string_escape:
      skipping_ = Skip::none;
      if (byte == '\\') return true;
      // The ESC began something else: it is read afresh with this byte.
      pending_.push_back(static_cast<char>(ESC));
      return false;
  }
  return false;
}

// One byte at a time, so that the pending part never holds more than one unfinished key.
void TerminalKeyDecoder::feed(std::string_view bytes, std::vector<KeyPress>& out) {
  for (const char c : bytes) {
    if (skipped(static_cast<unsigned char>(c))) continue;
    pending_.push_back(c);
    decode_pending(out);
  }
}

std::vector<std::string> TerminalKeyDecoder::take_answers() {
  return std::exchange(answers_, {});
}

void TerminalKeyDecoder::flush(std::vector<KeyPress>& out) {
  if (pending_ == "\x1b") out.push_back(from_single_byte(ESC, false));
  if (pending_ == "\x1b\x1b") out.push_back(from_single_byte(ESC, true));
  if (pending_.size() == 2 && at(pending_, 0) == ESC && is_string_introducer(at(pending_, 1))) {
    out.push_back(from_single_byte(at(pending_, 1), true));
  }
  pending_.clear();
  skipping_ = Skip::none;
}

}  // namespace velumo
