#include "host/terminal/raw_terminal.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace velumo {

RawTerminal::RawTerminal(int fd) : fd_(fd) {
  if (!isatty(fd) || tcgetattr(fd, &saved_) != 0) return;
  termios raw = saved_;
  // BRKINT too: a BREAK on the line would otherwise raise SIGINT even with ISIG off. ISTRIP
  // would cut UTF-8 to seven bits, IGNCR would swallow RETURN.
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_lflag &= ~(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  // Reads return at once with what is there; waiting is done with poll.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  raw_ = raw;
  active_ = tcsetattr(fd, TCSANOW, &raw_) == 0;
}

RawTerminal::~RawTerminal() {
  restore_now();
}

void RawTerminal::restore_now() const noexcept {
  if (active_) tcsetattr(fd_, TCSANOW, &saved_);
}

void RawTerminal::resume() const noexcept {
  if (active_) tcsetattr(fd_, TCSANOW, &raw_);
}

int read_waiting_input(int fd, int timeout_ms, std::span<char> buffer) {
  pollfd watched{fd, POLLIN, 0};
  const int ready = poll(&watched, 1, timeout_ms);
  if (ready < 0) return errno == EINTR ? 0 : -1;
  if (ready == 0) return 0;
  if ((watched.revents & POLLIN) == 0) return -1;  // hung up or broken, nothing left to read
  const ssize_t count = read(fd, buffer.data(), std::min<std::size_t>(buffer.size(), INT_MAX));
  if (count > 0) return static_cast<int>(count);
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
  return -1;
}

}  // namespace velumo
