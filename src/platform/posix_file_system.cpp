#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace lfx {
namespace {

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

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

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
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const std::string& data, std::string& error) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t wrote = ::write(fd, data.data() + done, data.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      error = ErrorText();
      return false;
    }
    done += static_cast<size_t>(wrote);
  }
  return true;
}

bool WriteFile(const std::string& path, const std::string& data, int flags, std::string& error) {
  Descriptor file(::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC, 0644));
  if (file.get() < 0) {
    error = ErrorText();
    return false;
  }
  if (!WriteAll(file.get(), data, error)) return false;
  if (::fsync(file.get()) != 0 || !file.Close()) {
    error = ErrorText();
    return false;
  }
  return true;
}

}  // namespace

std::string PosixFileSystem::Resolve(const std::string& path) {
  std::string turned = path;
  for (char& c : turned) {
    if (c == '\\') c = '/';
  }
  std::string resolved;
  size_t start = 0;
  if (!turned.empty() && turned[0] == '/') {
    resolved = "/";
    start = 1;
  }
  bool missing = false;
  while (start <= turned.size()) {
    size_t slash = turned.find('/', start);
    if (slash == std::string::npos) slash = turned.size();
    std::string part = turned.substr(start, slash - start);
    start = slash + 1;
    if (part.empty()) continue;
    std::string folder = resolved.empty() ? "." : resolved;
    std::string candidate = resolved.empty() ? part : (resolved == "/" ? "/" + part : resolved + "/" + part);
    if (!missing && part != "." && part != ".." && !Exists(candidate)) {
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
  data.clear();
  data.reserve(static_cast<size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = ErrorText();
      return false;
    }
    if (got == 0) return true;
    data.append(buffer, static_cast<size_t>(got));
  }
}

bool PosixFileSystem::WriteWhole(const std::string& path, const std::string& data, std::string& error) {
  return WriteFile(Resolve(path), data, O_CREAT | O_TRUNC, error);
}

bool PosixFileSystem::AppendTo(const std::string& path, const std::string& data, std::string& error) {
  return WriteFile(Resolve(path), data, O_APPEND, error);
}

bool PosixFileSystem::Replace(const std::string& from, const std::string& to, std::string& error) {
  if (::rename(Resolve(from).c_str(), Resolve(to).c_str()) != 0) {
    error = ErrorText();
    return false;
  }
  return true;
}

bool PosixFileSystem::CopyReplacing(const std::string& from, const std::string& to, std::string& error) {
  std::string data;
  if (!ReadWhole(from, data, error)) return false;
  std::string target = Resolve(to);
  std::string partial = target + ".lfx-copy";
  struct stat source;
  // A copy of a program stays a program.
  mode_t mode = ::stat(Resolve(from).c_str(), &source) == 0 ? (source.st_mode & 0777) | S_IWUSR : 0644;
  if (!WriteFile(partial, data, O_CREAT | O_TRUNC, error) || ::chmod(partial.c_str(), mode) != 0 ||
      ::rename(partial.c_str(), target.c_str()) != 0) {
    if (error.empty()) error = ErrorText();
    ::unlink(partial.c_str());
    return false;
  }
  return true;
}

bool PosixFileSystem::CreateFolder(const std::string& path) { return ::mkdir(Resolve(path).c_str(), 0755) == 0; }

bool PosixFileSystem::RemoveFile(const std::string& path) { return ::unlink(Resolve(path).c_str()) == 0; }

std::string PosixFileSystem::FullPath(const std::string& path) {
  std::string resolved = Resolve(path);
  if (!resolved.empty() && resolved[0] == '/') return resolved;
  char cwd[PATH_MAX];
  if (!::getcwd(cwd, sizeof cwd)) return resolved;
  return std::string(cwd) + "/" + resolved;
}

}  // namespace lfx
