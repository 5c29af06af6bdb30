/*
 * Works on files through POSIX calls while accepting paths with backslashes and, below a given
 * folder, names in the wrong letter case. Paths go through Resolve first, which turns them into
 * names that exist on disk where it can; the system calls then work on that result. Failures come
 * back as false or null, with the system's error text where the caller passes a string for it.
 * Output objects own their descriptor, remember their first error and report it at Commit, so a
 * caller may Put many times and check once.
 */
#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <cstring>

namespace lfx {
namespace {

// Folds only the ASCII letters A to Z; other bytes, such as those of accented letters in UTF-8,
// must match exactly.
bool SameIgnoringCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Asks about the name itself: with lstat, a symbolic link whose target is gone still counts as
// existing.
bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// Has to run before another library call can change errno.
std::string ErrorText() { return std::strerror(errno); }

// A descriptor that closes itself.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Gives up the number before closing, so the destructor cannot close it again after it may have
  // been reused. The result matters for written files, since some write errors only show at close.
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// A write may take fewer bytes than asked for, so the loop goes on from `done` until everything is
// out.
bool WriteAll(int fd, const char* data, size_t size, std::string& error) {
  size_t done = 0;
  while (done < size) {
    ssize_t wrote = ::write(fd, data + done, size - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      error = ErrorText();
      return false;
    }
    done += static_cast<size_t>(wrote);
  }
  return true;
}

}  // namespace

// For example "Data\Text\" becomes "Data/Text"; a lone "/" keeps its slash.
std::string PosixFileSystem::Turned(const std::string& path) {
  std::string turned = path;
  for (char& c : turned) {
    if (c == '\\') c = '/';
  }
  while (turned.size() > 1 && turned.back() == '/') turned.pop_back();
  return turned;
}

// Walks the path part by part, extending `resolved` with the name found on disk. An exact match
// wins; only when there is none is the folder listed for a name differing in case. A part found in
// neither way is kept as given, so files yet to be created still get a path.
std::string PosixFileSystem::Resolve(const std::string& path, const std::string& exact_prefix) {
  std::string turned = Turned(path);
  // Only what stands below the game folder is looked for in other cases.
  size_t fold_from = std::string::npos;
  // The character after the prefix must end a part: "/games/one" covers "/games/one/data" but not
  // "/games/one2".
  if (!exact_prefix.empty() && turned.compare(0, exact_prefix.size(), exact_prefix) == 0 &&
      (turned.size() == exact_prefix.size() || turned[exact_prefix.size()] == '/' || exact_prefix == "/")) {
    fold_from = exact_prefix.size();
  }
  std::string resolved;
  size_t start = 0;
  if (!turned.empty() && turned[0] == '/') {
    resolved = "/";
    start = 1;
  }
  bool missing = false;
  // The last part sets `start` to one past the size, which ends the loop. An empty path passes
  // once with an empty part and comes out as ".".
  while (start <= turned.size()) {
    size_t slash = turned.find('/', start);
    if (slash == std::string::npos) slash = turned.size();
    std::string part = turned.substr(start, slash - start);
    // With the prefix "/g", the part "g" of "/g/Data" starts at 1 and stays exact, while "Data"
    // starts at 3 and may fold.
    const bool may_fold = fold_from != std::string::npos && start >= fold_from;
    start = slash + 1;
    if (part.empty()) continue;
    std::string folder = resolved.empty() ? "." : resolved;
    std::string candidate = resolved.empty() ? part : (resolved == "/" ? "/" + part : resolved + "/" + part);
    // Once a part is missing nothing can exist below it, so the remaining parts are appended
    // without searching.
    if (may_fold && !missing && part != "." && part != ".." && !Exists(candidate)) {
      if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* item = ::readdir(dir)) {
          if (SameIgnoringCase(part, item->d_name)) {
            part = item->d_name;
            break;
          }
        }
        ::closedir(dir);
      }
      candidate = resolved.empty() ? part : (resolved == "/" ? "/" + part : resolved + "/" + part);
      missing = !Exists(candidate);
    }
    resolved = candidate;
  }
  return resolved.empty() ? std::string(".") : resolved;
}

bool PosixFileSystem::IsFile(const std::string& path) {
  struct stat info;
  return ::stat(Resolve(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool PosixFileSystem::IsDirectory(const std::string& path) {
  struct stat info;
  return ::stat(Resolve(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool PosixFileSystem::IsReadOnly(const std::string& path) {
  // Like the Windows read-only attribute; also holds when running as root.
  struct stat info;
  return ::stat(Resolve(path).c_str(), &info) == 0 && (info.st_mode & S_IWUSR) == 0;
}

bool PosixFileSystem::ReadWhole(const std::string& path, std::string& data, std::string& error) {
  Descriptor file(::open(Resolve(path).c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info;
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0) {
    error = ErrorText();
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "Not a file";
    return false;
  }
  const size_t size = static_cast<size_t>(info.st_size);
  data.clear();
  data.reserve(size);
  data.resize(size);
  size_t done = 0;
  // The size from fstat is only a first guess; reading ends when read returns 0. A 10-byte file
  // fills the buffer, which grows to 65546 bytes so the end can be seen, and is cut back to 10.
  for (;;) {
    if (done == data.size()) data.resize(data.size() + (1 << 16));  // the file grew meanwhile
    ssize_t got = ::read(file.get(), &data[done], data.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = ErrorText();
      return false;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  data.resize(done);
  return true;
}

namespace {

class PosixOutputFile : public OutputFile {
 public:
  explicit PosixOutputFile(int fd) : file_(fd) {}
  void Put(const char* data, size_t size) override {
    // After a failed write nothing more is written, and the first error is kept for Commit.
    if (error_.empty()) WriteAll(file_.get(), data, size, error_);
  }
  bool Commit(std::string& error) override {
    // The flush comes before the close because it needs the open descriptor. If it fails, the
    // destructor closes the file.
    if (error_.empty() && (::fsync(file_.get()) != 0 || !file_.Close())) error_ = ErrorText();
    error = error_;
    return error_.empty();
  }

 private:
  Descriptor file_;
  std::string error_;
};

}  // namespace

std::unique_ptr<OutputFile> PosixFileSystem::CreateOutput(const std::string& path, std::string& error) {
  int fd = ::open(Resolve(path).c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = ErrorText();
    return nullptr;
  }
  return std::unique_ptr<OutputFile>(new PosixOutputFile(fd));
}

std::unique_ptr<OutputFile> PosixFileSystem::OpenForAppend(const std::string& path, std::string& error) {
  // Without O_CREAT, a file that does not exist is an error here.
  int fd = ::open(Resolve(path).c_str(), O_APPEND | O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    error = ErrorText();
    return nullptr;
  }
  return std::unique_ptr<OutputFile>(new PosixOutputFile(fd));
}

bool PosixFileSystem::Replace(const std::string& from, const std::string& to, std::string& error) {
  // rename swaps the name in one step, but only within one file system.
  if (::rename(Resolve(from).c_str(), Resolve(to).c_str()) != 0) {
    error = ErrorText();
    return false;
  }
  return true;
}

// Writes the copy beside the target and renames it at the end, so the target holds its old content
// until the new one is complete.
bool PosixFileSystem::CopyReplacing(const std::string& from, const std::string& to, std::string& error) {
  Descriptor source(::open(Resolve(from).c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info;
  if (source.get() < 0 || ::fstat(source.get(), &info) != 0) {
    error = ErrorText();
    return false;
  }
  std::string target = Resolve(to);
  std::string partial = target + ".lfx-copy";
  // A copy of a program stays a program.
  Descriptor copy(::open(partial.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, (info.st_mode & 0777) | S_IWUSR));
  // The mode given to open is reduced by the umask and ignored for a leftover partial file, so it
  // is set again. The owner's write bit is added even when the source is read-only.
  bool ok = copy.get() >= 0 && ::fchmod(copy.get(), (info.st_mode & 0777) | S_IWUSR) == 0;
  // The kernel moves the bytes; a plain read and write loop where it cannot.
  off_t left = info.st_size;
  // Null offsets make both file positions advance, so the loop below continues where the kernel
  // stopped.
  while (ok && left > 0) {
    ssize_t moved = ::copy_file_range(source.get(), nullptr, copy.get(), nullptr, static_cast<size_t>(left), 0);
    if (moved < 0 && errno == EINTR) continue;
    if (moved <= 0) break;
    left -= moved;
  }
  if (ok && left > 0) {
    char buffer[1 << 16];
    ssize_t got;
    while (ok && (got = ::read(source.get(), buffer, sizeof buffer)) > 0) {
      ok = WriteAll(copy.get(), buffer, static_cast<size_t>(got), error);
    }
    ok = ok && got == 0;
  }
  // The data is flushed before the rename, so the target's name does not move to content still
  // waiting to be written.
  ok = ok && ::fsync(copy.get()) == 0 && copy.Close() && ::rename(partial.c_str(), target.c_str()) == 0;
  if (!ok) {
    // A message from WriteAll is kept; otherwise errno is read before unlink can change it.
    if (error.empty()) error = ErrorText();
    ::unlink(partial.c_str());
  }
  return ok;
}

// Also false when the folder already exists; the parent must exist.
bool PosixFileSystem::CreateFolder(const std::string& path) { return ::mkdir(Resolve(path).c_str(), 0755) == 0; }

bool PosixFileSystem::RemoveFile(const std::string& path) { return ::unlink(Resolve(path).c_str()) == 0; }

// Only puts the current folder in front of a relative path: "." and ".." parts and links stay. If
// that folder cannot be read, the path stays relative.
std::string PosixFileSystem::FullPath(const std::string& path) {
  std::string resolved = Resolve(path);
  if (!resolved.empty() && resolved[0] == '/') return resolved;
  char cwd[PATH_MAX];
  if (!::getcwd(cwd, sizeof cwd)) return resolved;
  return std::string(cwd) + "/" + resolved;
}

}  // namespace lfx
