/*
 * Reduces an open handle to a value that can be compared, whether it came from a descriptor or
 * from a path opened just for this. Both ways meet in identity_of_handle, which borrows the handle
 * and never closes it.
 */
#include "windows/process/file_identity.hpp"

#include <io.h>
#include <windows.h>

#include "windows/process/wide_text.hpp"

namespace velumo {

namespace {

std::optional<FileIdentity> identity_of_handle(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return std::nullopt;
  const DWORD type = GetFileType(handle);
  // Character devices are settled before the file query, which is for disk files. They all get the
  // same value, so the console and NUL compare equal.
  if (type == FILE_TYPE_CHAR) return FileIdentity{0, 0, true};
  BY_HANDLE_FILE_INFORMATION info{};
  // A pipe ends here with no identity.
  if (type != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                      false};
}

}  // namespace

std::optional<FileIdentity> identity_of_descriptor(int fd) {
  return identity_of_handle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
}

std::optional<FileIdentity> identity_of_path(const std::string& utf8_path) {
  // No access asked, only the file's attributes: opening neither changes nor locks it, and a
  // folder opens too (FILE_FLAG_BACKUP_SEMANTICS).
  const HANDLE handle = CreateFileW(wide_of(utf8_path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<FileIdentity> identity = identity_of_handle(handle);
  // Only this handle is closed, being opened here; the one from a descriptor still belongs to the
  // C run-time.
  CloseHandle(handle);
  return identity;
}

}  // namespace velumo
