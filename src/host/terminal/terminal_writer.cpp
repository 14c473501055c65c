#include "host/terminal/terminal_writer.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "host/process/signals.hpp"

namespace velumo {

namespace {

// A second open of the same terminal: its file status flags are its own, so O_NONBLOCK here
// changes nothing for the shell or any other process that shares the caller's descriptor.
int open_non_blocking(int fd) {
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  return open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace

TerminalWriter::TerminalWriter(int fd) : fd_(fd) {
  const int own = open_non_blocking(fd);
  if (own >= 0) {
    fd_ = own;
    own_ = true;
  }
}

TerminalWriter::~TerminalWriter() {
  if (own_) close(fd_);
}

bool TerminalWriter::write(std::string_view bytes) {
  while (!bytes.empty() && !given_up_) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      if (!wait_for_room()) given_up_ = true;
      continue;
    }
    return false;  // a terminal that went away: its SIGHUP ends the run
  }
  return bytes.empty();
}

bool TerminalWriter::wait_for_room() {
  if (!own_) {
    // A blocking write was cut short by a signal: it may go on while no end is asked for.
    return !stop_requested();
  }
  using Clock = std::chrono::steady_clock;
  bool stopping = false;
  Clock::time_point since{};  // the wait's start, or the stop request's if that came later
  for (;;) {
    int timeout_ms = -1;
    if (stop_requested()) {
      if (!stopping) since = Clock::now();
      stopping = true;
      const auto left =
          STALL_LIMIT - std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since);
      if (left.count() <= 0) return false;
      timeout_ms = static_cast<int>(left.count());
    }
    pollfd watched{fd_, POLLOUT, 0};
    const int ready = poll(&watched, 1, timeout_ms);
    if (ready > 0) return true;  // room, or an error the next write will tell
    if (ready < 0 && errno != EINTR) return false;
    // A signal or the limit: look at the stop request again.
  }
}

}  // namespace velumo
