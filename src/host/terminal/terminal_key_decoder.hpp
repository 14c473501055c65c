// What a terminal in raw mode sends for each key, turned back into the machine's key presses.
//
// A terminal delivers keys as a byte stream: UTF-8 characters, control bytes and escape sequences
// that may arrive split over several reads. The decoder keeps the unfinished part between calls;
// only the caller knows how long it has been quiet, so it alone decides when a lone ESC is the
// ESC key rather than the start of a sequence (flush).
//
// The same stream carries the terminal's answers to queries (device attributes, mode reports,
// colours, graphics replies), whenever they come. They are never keys: the decoder keeps the last
// few for whoever asked, and drops them when nobody takes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/keyboard/key_catalogue.hpp"

namespace velumo {

// How long the terminal may stay silent after an ESC before the ESC counts as a key of its own.
// Terminals send a whole sequence in one write, so it arrives well within this; a person cannot
// type the next key this fast.
inline constexpr int ESCAPE_TIMEOUT_MS = 40;

// The longest unfinished sequence kept. No key and no answer asked for sends more; anything
// longer is garbage and is skipped to its end without being stored.
inline constexpr std::size_t MAX_PENDING_BYTES = 256;

// The answers kept until they are taken; older ones give way.
inline constexpr std::size_t MAX_KEPT_ANSWERS = 16;

class TerminalKeyDecoder {
 public:
  // Throws std::runtime_error when iconv cannot convert UTF-8 to CP932.
  TerminalKeyDecoder() = default;

  // Appends the presses that the bytes complete; an unfinished character or sequence waits for
  // the next call.
  void feed(std::string_view bytes, std::vector<KeyPress>& out);

  // The terminal's answers that came since the last call, each a whole sequence as it came
  // (from its ESC to its last byte), oldest first.
  std::vector<std::string> take_answers();

  // True while part of a character or sequence is waiting for more bytes.
  bool has_pending() const { return !pending_.empty() || skipping_ != Skip::none; }
  // What is kept of it: never more than MAX_PENDING_BYTES, whatever the terminal sends.
  std::size_t pending_bytes() const { return pending_.size(); }

  // For when no byte came within ESCAPE_TIMEOUT_MS: a lone ESC becomes the ESC key, ESC and a
  // key that could have begun an answer become that key with GRPH, anything else unfinished
  // (a partial answer too) is given up.
  void flush(std::vector<KeyPress>& out);

 private:
  void decode_pending(std::vector<KeyPress>& out);

  // Inside an overlong sequence, whose remaining bytes are dropped: a control sequence up to its
  // final byte, a string (an answer such as a graphics reply or the terminal's version) up to
  // ST, an operating system command (a colour) up to ST or BEL; CAN or SUB abandon any of them.
  enum class Skip : std::uint8_t { none, sequence, string, command_string, string_escape };
  // Whether the byte is dropped as part of an overlong sequence.
  bool skipped(unsigned char byte);

  CharacterKeys character_keys_;
  std::string pending_;
  Skip skipping_ = Skip::none;
  std::vector<std::string> answers_;
};

}  // namespace velumo
