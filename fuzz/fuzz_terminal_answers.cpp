// The terminal's answers as the key decoder takes them from the stream and the answer reader
// reads them, whatever the terminal sends.
//
// Input: one byte for the shape, then the bytes. Shape bits 0-1 choose how the bytes are sent:
// as they are (0), or inside one answer of each kind the decoder knows (1: a control sequence
// with a private marker, 2: an operating system command, 3: a graphics reply), with every byte
// that would end or abandon that answer taken out. Bit 7: a quiet gap after every read of 5.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.hpp"
#include "host/terminal/picture_layout.hpp"
#include "host/terminal/terminal_key_decoder.hpp"
#include "host/terminal/terminal_queries.hpp"

namespace velumo::fuzzing {
namespace {

constexpr unsigned char ESC = 0x1B;

bool ends_or_abandons(unsigned char byte, int kind) {
  if (byte == ESC || byte == 0x18 || byte == 0x1A) return true;
  if (kind == 1) return byte >= 0x40 && byte <= 0x7E;  // a final byte
  if (kind == 2) return byte == 0x07;
  return false;
}

// The bytes inside one whole answer of the kind.
std::string wrapped(std::string_view bytes, int kind) {
  std::string inside;
  for (const char c : bytes) {
    if (!ends_or_abandons(static_cast<unsigned char>(c), kind)) inside += c;
  }
  switch (kind) {
    case 1:
      return "\x1b[?" + inside + "c";
    case 2:
      return "\x1b]11;" + inside + "\x1b\\";
    default:
      return "\x1b_G" + inside + "\x1b\\";
  }
}

void check_answers(const TerminalAnswers& answers) {
  const auto plausible = [](int pixels, int least) {
    return pixels == 0 || (pixels >= least && pixels <= LARGEST_WINDOW_PIXELS);
  };
  require(plausible(answers.cell_pixel_width, SMALLEST_CELL_PIXELS) &&
              plausible(answers.cell_pixel_height, SMALLEST_CELL_PIXELS),
          "cell sizes a screen can have", answers.cell_pixel_width, answers.cell_pixel_height);
  require(plausible(answers.largest_sixel_width, 1) && plausible(answers.largest_sixel_height, 1),
          "sixel sizes a screen can have", answers.largest_sixel_width,
          answers.largest_sixel_height);
  require(answers.version.size() <= 64, "a version of at most 64 bytes",
          static_cast<int>(answers.version.size()));
}

}  // namespace
}  // namespace velumo::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velumo;
  using fuzzing::require;
  if (size == 0) return 0;
  const int kind = data[0] & 3;
  const bool gaps = (data[0] & 0x80) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string stream = kind == 0 ? std::string(bytes) : fuzzing::wrapped(bytes, kind);

  static TerminalKeyDecoder* const reusable = new TerminalKeyDecoder;  // iconv opens slowly
  TerminalKeyDecoder& decoder = *reusable;
  std::vector<KeyPress> presses;
  decoder.flush(presses);
  decoder.take_answers();
  presses.clear();
  std::vector<std::string> answers;
  for (std::size_t at = 0; at < stream.size(); at += 5) {
    decoder.feed(std::string_view(stream).substr(at, 5), presses);
    if (gaps) decoder.flush(presses);
    for (std::string& answer : decoder.take_answers()) answers.push_back(std::move(answer));
  }
  decoder.flush(presses);

  TerminalAnswers read;
  for (const std::string& answer : answers) {
    require(answer.size() <= MAX_PENDING_BYTES, "an answer no longer than what is kept",
            static_cast<int>(answer.size()));
    read_terminal_answer(answer, read);
    fuzzing::check_answers(read);
  }
  if (kind != 0 && !gaps) {
    // One whole answer: never a key, and kept as one answer unless it was too long to keep.
    require(presses.empty(), "no byte of an answer is a key", static_cast<int>(presses.size()));
    require(answers.size() == (stream.size() <= MAX_PENDING_BYTES ? 1u : 0u),
            "a whole answer kept once", static_cast<int>(answers.size()),
            static_cast<int>(stream.size()));
  }
  return 0;
}
