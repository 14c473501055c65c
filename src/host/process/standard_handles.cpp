#include "host/process/standard_handles.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace velumo {

bool is_redirected(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return false;  // a closed handle is no file to read or write
  return S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
}

Fallible<void> open_closed_standard_handles() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is this one, as the handles below it are open by now.
    const int opened = open("/dev/null", O_RDWR);
    const bool in_place = opened == fd || (opened >= 0 && dup2(opened, fd) == fd);
    const int cause = errno;
    if (opened >= 0 && opened != fd) close(opened);
    if (!in_place) {
      return Failure{"standard handle " + std::to_string(fd) +
                     " is closed and /dev/null cannot take its place: " + std::strerror(cause)};
    }
  }
  return {};
}

bool is_handle_of(const struct stat& info, int handle) {
  struct stat handle_info {};
  return fstat(handle, &handle_info) == 0 && handle_info.st_dev == info.st_dev &&
         handle_info.st_ino == info.st_ino;
}

}  // namespace velumo
