// Output files on Windows, written whole or not at all: the bytes go to a temporary beside the
// target, ".NAME.XXXXXX", and only a complete file, flushed to the disk, takes the target's place
// (MoveFileExW, replacing it, through to the disk). A device (NUL, CON) is written directly, and
// so is the file standard output or standard error goes to, through that handle.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <random>

#include "host/outputs/output_file.hpp"
#include "host/process/error_text.hpp"
#include "windows/process/file_identity.hpp"
#include "windows/process/wide_text.hpp"

namespace velumo {

namespace {

constexpr int NAME_ATTEMPTS = 100;

std::string folder_of(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  if (separator == std::string::npos) return ".";
  return path.substr(0, separator + 1);
}

std::string name_of(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

// A name beside `target` that nothing has yet, ".NAME.XXXXXX"; a long name is cut.
std::string hidden_name(const std::string& target, std::mt19937& random) {
  static constexpr char LETTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  constexpr std::size_t LONGEST_KEPT = 200;
  std::string folder = folder_of(target);
  if (folder == ".") folder.clear();
  std::string hidden = folder + "." + name_of(target).substr(0, LONGEST_KEPT) + ".";
  std::uniform_int_distribution<std::size_t> pick(0, sizeof LETTERS - 2);
  for (int i = 0; i < 6; ++i) hidden += LETTERS[pick(random)];
  return hidden;
}

Failure system_failure(DWORD error) {
  return Failure{system_error_text(error)};
}

// A C stream on a Win32 handle, which it then owns; nothing (the handle closed) on failure.
std::FILE* stream_of(HANDLE handle) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* stream = _fdopen(fd, "wb");
  if (stream == nullptr) _close(fd);
  return stream;
}

std::string lower_case(std::wstring text) {
  CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  std::string utf8;
  utf8_of_wide(text, utf8);
  return utf8;
}

}  // namespace

// Windows' file numbers do not fit dev_t and ino_t: an existing file's key is its identity
// spelled out, and a new file's its full path, in lower case as the file system compares names.
FileKey file_key(const std::string& path) {
  FileKey key;
  if (const std::optional<FileIdentity> identity = identity_of_path(path)) {
    key.exists = true;
    key.character_device = identity->character_device;
    key.resolved = std::to_string(identity->volume) + ":" + std::to_string(identity->index);
    return key;
  }
  const std::wstring wide = wide_of(path);
  std::wstring full(MAX_PATH, L'\0');
  DWORD length =
      GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length > full.size()) {
    full.resize(length);
    length = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  }
  full.resize(length);
  key.resolved = lower_case(length > 0 ? full : wide);
  return key;
}

bool same_file(const FileKey& a, const FileKey& b) {
  if (a.exists != b.exists) return false;
  // A device such as NUL keeps nothing that a second output could spoil.
  if (a.exists && a.character_device) return false;
  return a.resolved == b.resolved;
}

std::string output_failure(const char* what, const std::string& path, const std::string& reason) {
  return std::string("cannot write ") + what + " '" + file_name_for_message(path) + "': " + reason;
}

OutputFile::OutputFile(std::FILE* stream, Kind kind, std::string path, std::string target,
                       std::string temporary)
    : stream_(stream),
      kind_(kind),
      path_(std::move(path)),
      target_(std::move(target)),
      temporary_(std::move(temporary)) {}

OutputFile::~OutputFile() {
  discard();
}

Fallible<std::unique_ptr<OutputFile>> OutputFile::open(const std::string& path) {
  const auto direct = [&](std::FILE* stream) -> Fallible<std::unique_ptr<OutputFile>> {
    if (stream == nullptr) return Failure{std::strerror(errno)};
    return std::unique_ptr<OutputFile>(new OutputFile(stream, Kind::direct, path, path, ""));
  };
  const std::wstring wide = wide_of(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Failure{std::strerror(EISDIR)};
    if (const std::optional<FileIdentity> identity = identity_of_path(path)) {
      for (const int handle : {1, 2}) {
        if (identity_of_descriptor(handle) == identity && !identity->character_device) {
          const int copy = _dup(handle);
          return direct(copy >= 0 ? _fdopen(copy, "wb") : nullptr);
        }
      }
      if (identity->character_device) return direct(_wfopen(wide.c_str(), L"wb"));
    }
    // A file the user may not write stays as it is, though its folder would allow replacing it.
    if (attributes & FILE_ATTRIBUTE_READONLY) return Failure{std::strerror(EACCES)};
  } else if (const DWORD error = GetLastError();
             error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
    return system_failure(error);
  } else if (error == ERROR_PATH_NOT_FOUND) {
    return Failure{std::strerror(ENOENT)};
  }

  std::mt19937 random(std::random_device{}());
  for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
    std::string temporary = hidden_name(path, random);
    const HANDLE handle = CreateFileW(wide_of(temporary).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return system_failure(GetLastError());
    }
    std::FILE* stream = stream_of(handle);
    if (stream == nullptr) {
      DeleteFileW(wide_of(temporary).c_str());
      return Failure{std::strerror(errno)};
    }
    return std::unique_ptr<OutputFile>(
        new OutputFile(stream, Kind::named_temporary, path, path, std::move(temporary)));
  }
  return Failure{std::strerror(EEXIST)};
}

bool OutputFile::flush_to_disk() {
  if (std::fflush(stream_) != 0) return false;
  if (std::ferror(stream_)) {
    if (errno == 0) errno = EIO;
    return false;
  }
  if (kind_ == Kind::direct) return true;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream_)));
  if (FlushFileBuffers(handle)) return true;
  errno = EIO;
  return false;
}

void OutputFile::discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) DeleteFileW(wide_of(temporary_).c_str());
  temporary_.clear();
}

Fallible<void> OutputFile::commit() {
  bool ok = stream_ != nullptr && flush_to_disk();
  if (ok) {
    ok = std::fclose(stream_) == 0;
    stream_ = nullptr;
  }
  if (!ok) {
    Failure failure{std::strerror(errno != 0 ? errno : EIO)};
    discard();
    return failure;
  }
  if (kind_ != Kind::direct && !MoveFileExW(wide_of(temporary_).c_str(), wide_of(target_).c_str(),
                                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    Failure failure = system_failure(GetLastError());
    discard();
    return failure;
  }
  temporary_.clear();
  return {};
}

Fallible<OutputFile::Placement> OutputFile::commit_as_new(const std::string& path) {
  if (kind_ == Kind::direct) {
    if (Fallible<void> committed = commit(); !committed) return committed.failure();
    return Placement::placed;
  }
  if (stream_ == nullptr || !flush_to_disk()) {
    Failure failure{std::strerror(errno != 0 ? errno : EIO)};
    discard();
    return failure;
  }
  // Moved while still open (it was opened to allow that), so that a name found taken leaves the
  // file as it was, to be placed under another. Without MOVEFILE_REPLACE_EXISTING a file already
  // there stays.
  if (!MoveFileExW(wide_of(temporary_).c_str(), wide_of(path).c_str(), MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return Placement::taken;
    discard();
    return system_failure(error);
  }
  temporary_.clear();
  // Placed already: a failure to close now changes nothing that a reader of the file would see.
  std::fclose(stream_);
  stream_ = nullptr;
  return Placement::placed;
}

}  // namespace velumo
