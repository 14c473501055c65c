#include "host/standard_handles.hpp"

#include <sys/stat.h>

namespace velumo {

bool is_redirected(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return false;  // a closed handle is no file to read or write
  return S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
}

}  // namespace velumo
