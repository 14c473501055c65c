#include "host/glyphs/font_file.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/command_line/error_text.hpp"
#include "host/process/signals.hpp"

namespace velumo {

namespace {

// How long a read from a pipe waits before it looks at the stop request again: a signal that
// comes just before the wait begins does not interrupt it.
constexpr int STOP_CHECK_MS = 100;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

Fallible<std::string> read_font_file(const std::string& path) {
  const std::string name = file_name_for_message(path);
  const auto failed = [](std::string what) { return Failure{std::move(what)}; };
  const auto stopped = [&] { return failed("stopped while reading font file " + name); };
  const auto too_large = [&] {
    return failed("font file " + name + " is larger than " +
                  std::to_string(FONT_FILE_MAX_BYTES >> 20) + " MB");
  };

  // A named pipe without a writer holds the open itself; a stop lets it go.
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR && !stop_requested());
  if (fd < 0) {
    if (errno == EINTR) return stopped();
    return failed("cannot open font file " + name + ": " + std::strerror(errno));
  }
  const Descriptor file(fd);
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    return failed("cannot read font file " + name + ": " + std::strerror(errno));
  }
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
    return failed("font file " + name + " is a device, not a file");
  }
  if (S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) > FONT_FILE_MAX_BYTES) {
    return too_large();
  }

  std::string text;
  char block[65536];
  for (;;) {
    if (stop_requested()) return stopped();
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, STOP_CHECK_MS) <= 0) continue;  // interrupted or not yet: look again
    const ssize_t got = read(fd, block, sizeof block);
    if (got == 0) return text;
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return failed("cannot read font file " + name + ": " + std::strerror(errno));
    }
    // One byte past the most is enough to know: a file that grows while read is cut short here.
    if (text.size() + static_cast<std::size_t>(got) > FONT_FILE_MAX_BYTES) return too_large();
    text.append(block, static_cast<std::size_t>(got));
  }
}

}  // namespace velumo
