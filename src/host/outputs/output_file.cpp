#include "host/outputs/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <utility>

#include "host/process/error_text.hpp"
#include "host/process/signals.hpp"
#include "host/process/standard_handles.hpp"

namespace velumo {

namespace {

// An unnamed temporary gets its name through its entry here; without /proc it cannot get one.
constexpr const char* OWN_DESCRIPTORS = "/proc/self/fd";
constexpr int NAME_ATTEMPTS = 100;

struct FolderAndName {
  std::string folder;
  std::string name;
};

FolderAndName split(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string descriptor_path(int fd) {
  return std::string(OWN_DESCRIPTORS) + "/" + std::to_string(fd);
}

// The start of a hidden name beside `target`, ".NAME.": a long name is cut, so that the hidden
// one stays within the file system's limit wherever the target's own does.
std::string hidden_prefix(const std::string& target) {
  constexpr std::size_t LONGEST_KEPT = 200;
  const auto [folder, name] = split(target);
  return folder + "/." + name.substr(0, LONGEST_KEPT) + ".";
}

// A name beside `target` that nothing has yet, ".NAME.XXXXXX".
std::string hidden_name(const std::string& target, std::mt19937& random) {
  static constexpr char LETTERS[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string hidden = hidden_prefix(target);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof LETTERS - 2);
  for (int i = 0; i < 6; ++i) hidden += LETTERS[pick(random)];
  return hidden;
}

// Where a file created at `path` comes to be: a symbolic link that names nothing yet is followed,
// through a chain of them, to the name the last one gives, as a shell's redirection does, so that
// the link stays and the file appears where it points. Any other path is itself.
std::string created_path(const std::string& path) {
  std::string current = path;
  // The kernel's own limit; a longer chain is refused by stat() before this is asked.
  constexpr int MOST_LINKS_FOLLOWED = 40;
  for (int followed = 0; followed < MOST_LINKS_FOLLOWED; ++followed) {
    char named[PATH_MAX];
    const ssize_t length = readlink(current.c_str(), named, sizeof named);
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof named) break;
    std::string next(named, static_cast<std::size_t>(length));
    if (next[0] != '/') next = split(current).folder + "/" + next;
    current = std::move(next);
  }
  return current;
}

std::FILE* stream_or_close(int fd) {
  std::FILE* stream = fdopen(fd, "wb");
  if (stream == nullptr) {
    const int cause = errno;
    close(fd);
    errno = cause;
  }
  return stream;
}

}  // namespace

FileKey file_key(const std::string& path) {
  FileKey key;
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) {
    key.exists = true;
    key.character_device = S_ISCHR(info.st_mode);
    key.device = info.st_dev;
    key.inode = info.st_ino;
    return key;
  }
  const auto [folder, name] = split(created_path(path));
  char* real = realpath(folder.c_str(), nullptr);
  key.resolved = (real != nullptr ? std::string(real) : folder) + "/" + name;
  std::free(real);
  return key;
}

std::string output_failure(const char* what, const std::string& path, const std::string& reason) {
  return std::string("cannot write ") + what + " '" + file_name_for_message(path) + "': " + reason;
}

bool same_file(const FileKey& a, const FileKey& b) {
  if (a.exists != b.exists) return false;
  // A device such as /dev/null keeps nothing that a second output could spoil.
  if (a.exists) return a.device == b.device && a.inode == b.inode && !a.character_device;
  return a.resolved == b.resolved;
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
  const auto failed = [] { return Failure{std::strerror(errno)}; };
  const auto direct = [&](int fd) -> Fallible<std::unique_ptr<OutputFile>> {
    if (fd < 0) return failed();
    std::FILE* stream = stream_or_close(fd);
    if (stream == nullptr) return failed();
    return std::unique_ptr<OutputFile>(new OutputFile(stream, Kind::direct, path, path, ""));
  };

  std::string target = path;
  std::optional<mode_t> mode;  // an existing file's, kept by the file that replaces it
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      errno = EISDIR;
      return failed();
    }
    for (const int handle : {STDOUT_FILENO, STDERR_FILENO}) {
      if (is_handle_of(info, handle)) return direct(fcntl(handle, F_DUPFD_CLOEXEC, 0));
    }
    if (!S_ISREG(info.st_mode)) {
      // A named pipe waits here for its reader, as a redirection in the shell would.
      int fd = -1;
      do {
        fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      } while (fd < 0 && errno == EINTR && !stop_requested());
      if (fd < 0 && errno == EINTR) return Failure{"stopped while waiting for a reader"};
      return direct(fd);
    }
    // A file the user may not write stays as it is, though its folder would allow replacing it.
    if (access(path.c_str(), W_OK) != 0) return failed();
    // Through a link, the file it names is replaced, and the link stays.
    if (char* real = realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
    mode = info.st_mode & 07777;
  } else if (errno != ENOENT) {
    return failed();
  } else {
    target = created_path(path);
  }

  const std::string folder = split(target).folder;
  int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  // Only a file system without unnamed files falls back to a named one.
  if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return failed();
  if (fd >= 0 && access(descriptor_path(fd).c_str(), F_OK) != 0) {
    close(fd);  // it could never be given a name
    fd = -1;
  }
  Kind kind = Kind::unnamed_temporary;
  std::string temporary;
  if (fd < 0) {
    kind = Kind::named_temporary;
    // Made with the mode a new file gets (the umask's), unlike mkstemp's 0600.
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < NAME_ATTEMPTS && fd < 0; ++attempt) {
      temporary = hidden_name(target, random);
      fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno != EEXIST) return failed();
    }
    if (fd < 0) return failed();
  }
  if (mode) fchmod(fd, *mode);
  std::FILE* stream = stream_or_close(fd);
  if (stream == nullptr) {
    const int cause = errno;
    if (!temporary.empty()) unlink(temporary.c_str());
    errno = cause;
    return failed();
  }
  return std::unique_ptr<OutputFile>(
      new OutputFile(stream, kind, path, std::move(target), std::move(temporary)));
}

bool OutputFile::flush_to_disk() {
  if (std::fflush(stream_) != 0) return false;
  if (std::ferror(stream_)) {
    if (errno == 0) errno = EIO;
    return false;
  }
  // A device takes what it takes; a file's blocks must be on the disk before its name moves.
  return kind_ == Kind::direct || fsync(fileno(stream_)) == 0;
}

bool OutputFile::name_temporary() {
  if (kind_ != Kind::unnamed_temporary || !temporary_.empty()) return true;
  std::mt19937 random(std::random_device{}());
  for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
    std::string name = hidden_name(target_, random);
    if (linkat(AT_FDCWD, descriptor_path(fileno(stream_)).c_str(), AT_FDCWD, name.c_str(),
               AT_SYMLINK_FOLLOW) == 0) {
      temporary_ = std::move(name);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

void OutputFile::discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

Fallible<void> OutputFile::commit() {
  bool ok = stream_ != nullptr && flush_to_disk() && name_temporary();
  if (ok) {
    // Closing may still report a failed write (on a network file system, say).
    ok = std::fclose(stream_) == 0;
    stream_ = nullptr;
  }
  if (ok && kind_ != Kind::direct) ok = std::rename(temporary_.c_str(), target_.c_str()) == 0;
  if (!ok) {
    Failure failure{std::strerror(errno != 0 ? errno : EIO)};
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
  bool placed = stream_ != nullptr && flush_to_disk();
  if (placed && kind_ == Kind::unnamed_temporary) {
    placed = linkat(AT_FDCWD, descriptor_path(fileno(stream_)).c_str(), AT_FDCWD, path.c_str(),
                    AT_SYMLINK_FOLLOW) == 0;
  } else if (placed) {
    placed = renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0;
    if (!placed && errno == EINVAL) {  // a file system that cannot rename without replacing
      placed = link(temporary_.c_str(), path.c_str()) == 0;
      if (placed) unlink(temporary_.c_str());
    }
    if (placed) temporary_.clear();
  }
  if (!placed && errno == EEXIST) return Placement::taken;
  if (!placed) {
    Failure failure{std::strerror(errno != 0 ? errno : EIO)};
    discard();
    return failure;
  }
  // Placed already: a failure to close now changes nothing that a reader of the file would see.
  std::fclose(stream_);
  stream_ = nullptr;
  return Placement::placed;
}

}  // namespace velumo
