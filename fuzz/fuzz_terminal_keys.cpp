// The terminal's key decoder over any byte stream, delivered in reads of any size, with quiet
// gaps (flush) between them or not.
//
// Input: one byte for the delivery (low three bits: read size minus one; top bit: a quiet gap
// after every read), then the bytes the terminal sends.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_check.hpp"
#include "host/terminal/terminal_key_decoder.hpp"
#include "services/text/text.hpp"

namespace velumo::fuzzing {
namespace {

void check_press(const KeyPress& press) {
  require(press.length == 1 || press.length == 2, "a key text of one or two bytes", press.length);
  if (press.length == 2) {
    require(press.bytes[0] == 0 || is_lead_byte(press.bytes[0]),
            "two bytes: a special key or a double-byte character", press.bytes[0], press.bytes[1]);
  } else {
    require(!is_lead_byte(press.bytes[0]), "no lone lead byte", press.bytes[0]);
  }
}

bool same(const std::vector<KeyPress>& a, const std::vector<KeyPress>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].bytes != b[i].bytes || a[i].length != b[i].length || a[i].key != b[i].key ||
        a[i].grph_held != b[i].grph_held || a[i].ctrl_held != b[i].ctrl_held) {
      return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace velumo::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velumo;
  using fuzzing::require;
  if (size == 0) return 0;
  const std::size_t read_size = (data[0] & 7) + 1;
  const bool gaps = (data[0] & 0x80) != 0;
  const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);

  static TerminalKeyDecoder* const reusable = new TerminalKeyDecoder;  // iconv opens slowly
  TerminalKeyDecoder& decoder = *reusable;
  std::vector<KeyPress> presses;
  decoder.flush(presses);  // nothing left over from the last input
  presses.clear();
  for (std::size_t at = 0; at < stream.size(); at += read_size) {
    decoder.feed(stream.substr(at, read_size), presses);
    require(decoder.pending_bytes() <= MAX_PENDING_BYTES, "pending bytes bounded",
            static_cast<int>(decoder.pending_bytes()));
    if (gaps) {
      decoder.flush(presses);
      require(!decoder.has_pending(), "nothing pending after a quiet gap");
    }
  }
  decoder.flush(presses);
  require(!decoder.has_pending(), "nothing pending after a quiet gap");
  for (const KeyPress& press : presses) fuzzing::check_press(press);

  // Without gaps, how the bytes were split into reads must not matter.
  if (!gaps) {
    std::vector<KeyPress> whole;
    decoder.feed(stream, whole);
    decoder.flush(whole);
    require(fuzzing::same(presses, whole), "the same keys whatever the reads");
  }
  return 0;
}
