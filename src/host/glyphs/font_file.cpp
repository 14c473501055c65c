#include "host/glyphs/font_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "host/process/error_text.hpp"
#include "host/process/signals.hpp"
#include "host/process/standard_handles.hpp"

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

// Whether a descriptor of this process other than `fd` may write the pipe `info`: its end would
// then never come, as it waits for this process itself. The descriptors are listed in /proc;
// without it, the standard handles are the ones looked at.
bool pipe_written_by_this_process(int fd, const struct stat& info) {
  const auto writes_it = [&](int other) {
    if (other == fd || !is_handle_of(info, other)) return false;
    const int flags = fcntl(other, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
  };
  DIR* descriptors = opendir("/proc/self/fd");
  if (descriptors == nullptr) {
    return writes_it(STDIN_FILENO) || writes_it(STDOUT_FILENO) || writes_it(STDERR_FILENO);
  }
  bool written = false;
  while (const dirent* entry = readdir(descriptors)) {
    if (entry->d_name[0] == '.') continue;
    const int other = std::atoi(entry->d_name);
    if (other != dirfd(descriptors) && writes_it(other)) {
      written = true;
      break;
    }
  }
  closedir(descriptors);
  return written;
}

// Why reading the opened font would never end (`/dev/stderr` with standard error a pipe to
// `cat`, a named pipe this process holds open for writing), or nothing.
std::optional<std::string> endless_read(int fd, const struct stat& info) {
  const struct {
    int handle;
    const char* name;
  } outputs[] = {{STDOUT_FILENO, "standard output"}, {STDERR_FILENO, "standard error"}};
  std::string own;
  for (const auto& output : outputs) {
    if (is_handle_of(info, output.handle)) {
      own += (own.empty() ? "" : " and ") + std::string(output.name);
    }
  }
  if (!own.empty()) return "is the program's own " + own;
  if (S_ISFIFO(info.st_mode) && pipe_written_by_this_process(fd, info)) {
    return std::string("is a pipe the program itself holds open for writing: it would never end");
  }
  return std::nullopt;
}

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
  if (const std::optional<std::string> endless = endless_read(fd, info)) {
    return failed("font file " + name + " " + *endless);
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
