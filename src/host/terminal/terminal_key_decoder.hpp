// What a terminal in raw mode sends for each key, turned back into the machine's key presses.
//
// A terminal delivers keys as a byte stream: UTF-8 characters, control bytes and escape sequences
// that may arrive split over several reads. The decoder keeps the unfinished part between calls;
// only the caller knows how long it has been quiet, so it alone decides when a lone ESC is the
// ESC key rather than the start of a sequence (flush).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "services/runtime/platform.hpp"
#include "services/text/shift_jis.hpp"

namespace velumo {

// How long the terminal may stay silent after an ESC before the ESC counts as a key of its own.
// Terminals send a whole sequence in one write, so it arrives well within this; a person cannot
// type the next key this fast.
inline constexpr int ESCAPE_TIMEOUT_MS = 40;

// The longest unfinished sequence kept. No key sends more; anything longer is garbage and is
// skipped to its end without being stored.
inline constexpr std::size_t MAX_PENDING_BYTES = 32;

class TerminalKeyDecoder {
 public:
  // Throws std::runtime_error when iconv cannot convert UTF-8 to CP932.
  TerminalKeyDecoder() = default;

  // Appends the presses that the bytes complete; an unfinished character or sequence waits for
  // the next call.
  void feed(std::string_view bytes, std::vector<KeyPress>& out);

  // True while part of a character or sequence is waiting for more bytes.
  bool has_pending() const { return !pending_.empty() || skipping_; }
  // What is kept of it: never more than MAX_PENDING_BYTES, whatever the terminal sends.
  std::size_t pending_bytes() const { return pending_.size(); }

  // For when no byte came within ESCAPE_TIMEOUT_MS: a lone ESC becomes the ESC key, anything
  // else unfinished is given up.
  void flush(std::vector<KeyPress>& out);

 private:
  void decode_pending(std::vector<KeyPress>& out);

  Utf8ToShiftJis to_shift_jis_;
  std::string pending_;
  // Inside an overlong control sequence: its remaining bytes are dropped up to its final byte.
  bool skipping_ = false;
};

}  // namespace velumo
