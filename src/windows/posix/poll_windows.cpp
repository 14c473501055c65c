#include <io.h>
#include <poll.h>
#include <windows.h>

#include <cerrno>

namespace {

// How often a pipe is looked at while waiting: a pipe has no event to wait on.
constexpr DWORD PIPE_LOOK_MS = 1;

// Whether a read would return now: with bytes, or with the end (a pipe whose writer is gone).
bool readable_now(HANDLE handle, DWORD type) {
  if (type == FILE_TYPE_PIPE) {
    DWORD available = 0;
    if (!PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr)) return true;
    return available > 0;
  }
  if (type == FILE_TYPE_CHAR) return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
  return true;  // a file: a read returns at once, with bytes or at its end
}

}  // namespace

int poll(pollfd* fds, nfds_t count, int timeout_ms) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    int ready = 0;
    for (nfds_t i = 0; i < count; ++i) {
      fds[i].revents = 0;
      const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fds[i].fd));
      if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
      }
      if ((fds[i].events & POLLIN) && readable_now(handle, GetFileType(handle))) {
        fds[i].revents = POLLIN;
        ++ready;
      }
    }
    if (ready > 0) return ready;
    const ULONGLONG waited = GetTickCount64() - start;
    if (timeout_ms >= 0 && waited >= static_cast<ULONGLONG>(timeout_ms)) return 0;
    Sleep(PIPE_LOOK_MS);
  }
}
