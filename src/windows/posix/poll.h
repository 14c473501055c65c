// poll on Windows, for the one use the shared host code makes of it: waiting, with a timeout,
// until a standard handle can be read (a file, a pipe or the console). Winsock's WSAPoll takes
// sockets only.
#pragma once

struct pollfd {
  int fd;
  short events;
  short revents;
};
using nfds_t = unsigned long;

constexpr short POLLIN = 0x0001;
constexpr short POLLERR = 0x0008;
constexpr short POLLHUP = 0x0010;

// The number of descriptors ready, 0 when the timeout (milliseconds, negative: none) passed first,
// -1 with errno EBADF for a descriptor that is no open handle.
int poll(pollfd* fds, nfds_t count, int timeout_ms);
