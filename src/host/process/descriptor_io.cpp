/*
 * Pushes bytes through a descriptor until none are left, and converts the machine's text for a
 * stream.
 */
#include "host/process/descriptor_io.hpp"

#include <unistd.h>

#include <cerrno>

#include "host/process/signals.hpp"
#include "services/text/shift_jis.hpp"

namespace velumo {

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR && !stop_requested()) continue;
    if (written < 0) return errno;
    // No progress and no errno to report: looping on could spin for ever, so it counts as an I/O
    // error.
    if (written == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

std::string report_for_stream(std::string_view shift_jis) {
  std::string text = ShiftJisToUtf8().convert(shift_jis);
  std::erase(text, '\r');
  return text;
}

}  // namespace velumo
