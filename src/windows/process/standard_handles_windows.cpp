// The standard handles of a Windows process: a file or a pipe is redirected; the console and NUL
// are character devices and count as the console.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>

#include "host/process/standard_handles.hpp"
#include "windows/process/wide_text.hpp"

namespace velumo {

bool is_redirected(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return false;
  const DWORD type = GetFileType(handle);
  return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;  // a socket is a pipe here
}

// A program started without a console (from Explorer, as a screensaver) has no standard handles:
// NUL takes their place, so that a write to one goes nowhere rather than failing.
Fallible<void> open_closed_standard_handles() {
  for (int fd = 0; fd <= 2; ++fd) {
    const intptr_t handle = _get_osfhandle(fd);
    if (handle != -1 && handle != -2) continue;
    const int opened = _wopen(L"NUL", _O_RDWR | _O_BINARY);
    const bool in_place = opened == fd || (opened >= 0 && _dup2(opened, fd) == 0);
    if (opened >= 0 && opened != fd) _close(opened);
    if (!in_place) {
      return Failure{
          "standard handle " + std::to_string(fd) +
          " is closed and NUL cannot take its place: " + system_error_text(GetLastError())};
    }
  }
  return {};
}

// Windows' stat gives no file numbers (st_ino is 0): the outputs and the font compare files by
// their identity (windows/process/file_identity.hpp), and nothing on Windows asks this.
bool is_handle_of(const struct stat&, int) {
  return false;
}

}  // namespace velumo
