#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <utility>

#include "base/ascii_case.h"
#include "platform/posix/posix_mapped_file.h"
#include "platform/posix/posix_pending_files.h"
#include "platform/posix/posix_writer_thread.h"

namespace lfx {
namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

std::string ErrorText() { return PosixErrorText(errno); }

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
  void Release() { fd_ = -1; }

 private:
  int fd_;
};

bool WriteAll(int fd, const char* data, size_t size, std::string& error) {
  const int failed = WriteAllOf(fd, data, size);
  if (failed != 0) error = PosixErrorText(failed);
  return failed == 0;
}

}  // namespace

int WriteAllOf(int fd, const char* data, size_t size, int64_t at) {
  while (size > 0) {
    const ssize_t wrote = at < 0 ? ::write(fd, data, size) : ::pwrite(fd, data, size, static_cast<off_t>(at));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return wrote < 0 ? errno : ENOSPC;
    data += wrote;
    size -= static_cast<size_t>(wrote);
    if (at >= 0) at += wrote;
  }
  return 0;
}

int CopyAllOf(int from, int to, int64_t size) {
  loff_t at = 0;  // the source's own position stays where it is
  while (at < size) {
    const ssize_t moved = ::copy_file_range(from, &at, to, nullptr, static_cast<size_t>(size - at), 0);
    if (moved < 0 && errno == EINTR) continue;
    if (moved < 0) return at == 0 ? -1 : errno;
    if (moved == 0) return at == 0 ? -1 : EIO;  // the file is shorter than it was
  }
  return 0;
}

std::string PosixErrorText(int code) {
  switch (code) {
    case ENOSPC: return "The disk is full";
    case EDQUOT: return "The disk quota is used up";
    case EFBIG: return "The file would exceed the size limit for files";
    default: return std::strerror(code);
  }
}

std::string PosixFileSystem::Turned(const std::string& path) {
  std::string turned = path;
  for (char& c : turned) {
    if (c == '\\') c = '/';
  }
  while (turned.size() > 1 && turned.back() == '/') turned.pop_back();
  return turned;
}

std::string PosixFileSystem::Resolve(const std::string& path, const std::string& exact_prefix) {
  std::string turned = Turned(path);
  // Only what stands below the game folder is looked for in other cases.
  size_t fold_from = std::string::npos;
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
  while (start <= turned.size()) {
    size_t slash = turned.find('/', start);
    if (slash == std::string::npos) slash = turned.size();
    std::string part = turned.substr(start, slash - start);
    const bool may_fold = fold_from != std::string::npos && start >= fold_from;
    start = slash + 1;
    if (part.empty()) continue;
    std::string folder = resolved.empty() ? "." : resolved;
    std::string candidate = resolved.empty() ? part : (resolved == "/" ? "/" + part : resolved + "/" + part);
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

bool PosixFileSystem::IsOtherThanFile(const std::string& path) {
  struct stat info;
  return ::stat(Resolve(path).c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

bool PosixFileSystem::IsReadOnly(const std::string& path) {
  // The owner-write bit is the read-only attribute of a Windows file, which also holds for
  // root; beyond it the system decides.
  const std::string resolved = Resolve(path);
  struct stat info;
  if (::stat(resolved.c_str(), &info) != 0) return false;
  return (info.st_mode & S_IWUSR) == 0 || ::access(resolved.c_str(), W_OK) != 0;
}

namespace {

// A regular file of at most `limit` bytes, open for reading; `size` gets its size.
bool Readable(const Descriptor& file, int64_t limit, size_t& size, std::string& error) {
  struct stat info;
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0) {
    error = ErrorText();
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "Not a file";
    return false;
  }
  if (info.st_size > limit) {
    error = "The file is larger than " + std::to_string(limit) + " bytes";
    return false;
  }
  size = static_cast<size_t>(info.st_size);
  return true;
}

// Reads the `size` bytes of an open file into a buffer of that size.
bool ReadOpened(const Descriptor& file, size_t size, std::string& data, std::string& error) {
  // An allocation that fails would end the program, so ask first.
  void* probe = std::malloc(size + 1);
  if (!probe) {
    error = "Not enough memory to read " + std::to_string(size) + " bytes";
    return false;
  }
  std::free(probe);
  data.clear();
  data.resize(size);
  size_t done = 0;
  while (done < size) {
    ssize_t got = ::read(file.get(), &data[done], size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = ErrorText();
      return false;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  data.resize(done);
  // One more byte tells that the file grew meanwhile: someone else is writing it.
  char more;
  ssize_t extra;
  while ((extra = ::read(file.get(), &more, 1)) < 0 && errno == EINTR) {
  }
  if (extra != 0) {
    error = extra < 0 ? ErrorText() : std::string("The file changed while it was read");
    return false;
  }
  return true;
}

}  // namespace

bool PosixFileSystem::ReadWholeUpTo(const std::string& path, int64_t limit, std::string& data, std::string& error) {
  return ReadWholeAt(Resolve(path), limit, data, error);
}

bool PosixFileSystem::ReadWholeAt(const std::string& path, int64_t limit, std::string& data, std::string& error) {
  // Without waiting for a writer when the path is a pipe: Readable refuses it.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  size_t size = 0;
  return Readable(file, limit, size, error) && ReadOpened(file, size, data, error);
}

bool PosixFileSystem::ReadSharedUpTo(const std::string& path, int64_t limit, SharedBytes& bytes, std::string& error) {
  return ReadSharedAt(Resolve(path), limit, bytes, error);
}

bool PosixFileSystem::ReadSharedAt(const std::string& path, int64_t limit, SharedBytes& bytes, std::string& error) {
  // Without waiting for a writer when the path is a pipe: Readable refuses it.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  size_t size = 0;
  if (!Readable(file, limit, size, error)) return false;
  if (size >= kSmallestMapped) {
    bool changed = false;
    bytes = MapReadOnly(file.get(), size, changed);
    if (bytes) return true;
    if (changed) {
      error = "The file changed while it was read";
      return false;
    }
    // A file system that cannot map files is read the plain way.
  }
  std::string data;
  if (!ReadOpened(file, size, data, error)) return false;
  bytes = ShareBytes(std::move(data));
  return true;
}

namespace {

class PosixOutputFile : public OutputFile {
 public:
  explicit PosixOutputFile(int fd) : file_(fd) {}
  void Put(const char* data, size_t size) override {
    if (error_.empty()) WriteAll(file_.get(), data, size, error_);
  }
  void Expect(int64_t size) override {
#if defined(__linux__)
    // The blocks at once instead of page by page as the writes come; the file's length stays
    // what is written. A disk that is too full says so on the writes that follow.
    if (size > 0) (void)::fallocate(file_.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
#else
    (void)size;
#endif
  }
  bool Commit(std::string& error) override {
    if (error_.empty() && (::fsync(file_.get()) != 0 || !file_.Close())) error_ = ErrorText();
    error = error_;
    return error_.empty();
  }

 private:
  Descriptor file_;
  std::string error_;
};

// The lock file goes away with the lock, so the game folder keeps no trace of a run.
class PosixFileLock : public FileLock {
 public:
  PosixFileLock(int fd, std::string path) : file_(fd), path_(std::move(path)), pending_(RememberPending(path_)) {}
  ~PosixFileLock() override {
    ForgetPending(pending_);
    ::unlink(path_.c_str());  // still locked: no other run has it
  }

 private:
  Descriptor file_;  // closing it gives the lock back
  std::string path_;
  int pending_;
};

// A temporary file's name, remembered while it exists: a program that must end at once
// removes it.
class PendingName {
 public:
  explicit PendingName(const std::string& path) : place_(RememberPending(path)) {}
  ~PendingName() { ForgetPending(place_); }
  PendingName(const PendingName&) = delete;
  PendingName& operator=(const PendingName&) = delete;

 private:
  int place_;
};

// The file a link names, or the path itself.
std::string LinkTarget(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string target(real);
  std::free(real);
  return target;
}

// Makes the names in the folder that holds `path` last: after a rename, a power loss must
// not bring back the old name.
bool SyncFolderOf(const std::string& path, std::string& error) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  Descriptor handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A file system that cannot flush folders keeps its names by itself.
  if (handle.get() >= 0 && ::fsync(handle.get()) != 0 && errno != EINVAL) {
    error = ErrorText();
    return false;
  }
  return true;
}

Replaced RenameAndSync(const std::string& from, const std::string& to, std::string& error) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    error = ErrorText();
    return Replaced::kNo;
  }
  return SyncFolderOf(to, error) ? Replaced::kYes : Replaced::kNotFlushed;
}

// A name beside `path` that no other run picks: this process and a random part.
std::string UniqueName(const std::string& path, const char* kind) {
  uint64_t random = 0;
  if (::getrandom(&random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    random = static_cast<uint64_t>(::time(nullptr)) * 0x9E3779B97F4A7C15ull ^ reinterpret_cast<uintptr_t>(&random);
  }
  std::string part;
  for (int i = 0; i < 12; ++i) {
    const unsigned digit = (random >> (4 * i)) & 15;
    part += static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
  }
  return path + kind + std::to_string(::getpid()) + "-" + part;
}

// Creates a new file that no link leads to; its mode follows `like` when that exists.
int CreateNew(const std::string& path, const std::string& like) {
  int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return fd;
  struct stat info;
  if (::stat(like.c_str(), &info) == 0) {
    // The owner and group only where the user may set them.
    if (::fchown(fd, info.st_uid, info.st_gid) != 0) {
    }
    ::fchmod(fd, info.st_mode & 07777);
  }
  return fd;
}

}  // namespace

std::unique_ptr<OutputFile> PosixFileSystem::CreateOutput(const std::string& path, std::string& error) {
  int fd = ::open(Resolve(path).c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = ErrorText();
    return nullptr;
  }
  return std::unique_ptr<OutputFile>(new PosixOutputFile(fd));
}

std::unique_ptr<OutputFile> PosixFileSystem::CreateTemporaryFor(const std::string& target, std::string& temporary,
                                                                std::string& error) {
  if (stop_at_save_) ::raise(SIGSTOP);
  const std::string real = LinkTarget(Resolve(target));
  temporary = UniqueName(real, ".lfx-new-");
  Remember(temporary);
  int fd = CreateNew(temporary, real);
  if (fd < 0) {
    error = ErrorText();
    ForgetTemporary(temporary);
    return nullptr;
  }
  // A save's file is large: it is written while the next of its bytes are made.
  return OpenWriterThread(fd);
}

PosixFileSystem::~PosixFileSystem() {
  for (const auto& pending : pending_) ForgetPending(pending.second);
  pthread_mutex_destroy(&pending_lock_);
}

void PosixFileSystem::Remember(const std::string& temporary) {
  const int place = RememberPending(temporary);
  pthread_mutex_lock(&pending_lock_);
  pending_.emplace_back(temporary, place);
  pthread_mutex_unlock(&pending_lock_);
}

void PosixFileSystem::ForgetTemporary(const std::string& resolved) {
  pthread_mutex_lock(&pending_lock_);
  for (size_t i = 0; i < pending_.size(); ++i) {
    if (pending_[i].first != resolved) continue;
    ForgetPending(pending_[i].second);
    pending_.erase(pending_.begin() + static_cast<ptrdiff_t>(i));
    break;
  }
  pthread_mutex_unlock(&pending_lock_);
}

Replaced PosixFileSystem::PutInPlace(const std::string& from, const std::string& to, std::string& error) {
  const std::string source = Resolve(from);
  const Replaced replaced = RenameAndSync(source, LinkTarget(Resolve(to)), error);
  if (replaced != Replaced::kNo) ForgetTemporary(source);
  return replaced;
}

namespace {

// Copies the file at `from` into the new file `partial`, flushed to the disk unless not
// `flushed`; on failure nothing is left at `partial`.
bool CopyInto(const std::string& from, const std::string& partial, std::string& error, bool flushed = true) {
  Descriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info;
  if (source.get() < 0 || ::fstat(source.get(), &info) != 0) {
    error = ErrorText();
    return false;
  }
  // A copy of a program stays a program.
  Descriptor copy(::open(partial.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0600));
  if (copy.get() < 0) {
    error = ErrorText();
    return false;
  }
  bool ok = ::fchmod(copy.get(), (info.st_mode & 0777) | S_IWUSR) == 0;
  // Where the file system can share blocks between files, the copy costs nothing; else the
  // kernel moves the bytes, and a plain read and write loop where it cannot.
  const bool cloned = ok && ::ioctl(copy.get(), FICLONE, source.get()) == 0;
  int copied = cloned || !ok ? 0 : CopyAllOf(source.get(), copy.get(), info.st_size);
  if (copied > 0) {
    error = PosixErrorText(copied);
    ok = false;
  }
  if (ok && copied < 0) {
    char buffer[1 << 16];
    ssize_t got;
    while (ok && (got = ::read(source.get(), buffer, sizeof buffer)) > 0) {
      ok = WriteAll(copy.get(), buffer, static_cast<size_t>(got), error);
    }
    ok = ok && got == 0;
  }
  ok = ok && (!flushed || ::fsync(copy.get()) == 0) && copy.Close();
  if (!ok) {
    if (error.empty()) error = ErrorText();
    ::unlink(partial.c_str());
  }
  return ok;
}

}  // namespace

bool PosixFileSystem::CopyReplacing(const std::string& from, const std::string& to, std::string& error) {
  const std::string target = Resolve(to);
  const std::string partial = UniqueName(target, ".lfx-copy-");
  PendingName pending(partial);
  if (!CopyInto(Resolve(from), partial, error)) return false;
  // rename replaces a link planted at the target's name, never what it names.
  const Replaced replaced = RenameAndSync(partial, target, error);
  if (replaced == Replaced::kNo) ::unlink(partial.c_str());
  return replaced == Replaced::kYes;
}

Replaced PosixFileSystem::MoveInto(const std::string& from, const std::string& to, std::string& error) {
  const std::string source = Resolve(from);
  // rename replaces a link planted at the target's name, never what it names.
  const Replaced replaced = RenameAndSync(source, Resolve(to), error);
  if (replaced != Replaced::kNo) ForgetTemporary(source);
  return replaced;
}

bool PosixFileSystem::CopyBesideAs(const std::string& from, const std::string& beside, std::string& temporary,
                                   std::string& error, bool flushed) {
  temporary = UniqueName(Resolve(beside), ".lfx-keep-");
  Remember(temporary);
  if (CopyInto(Resolve(from), temporary, error, flushed)) return true;
  ForgetTemporary(temporary);
  return false;
}

bool PosixFileSystem::CopyBeside(const std::string& from, const std::string& beside, std::string& temporary,
                                 std::string& error) {
  return CopyBesideAs(from, beside, temporary, error, /*flushed=*/true);
}

bool PosixFileSystem::CopyBesideUnflushed(const std::string& from, const std::string& beside, std::string& temporary,
                                          std::string& error) {
  return CopyBesideAs(from, beside, temporary, error, /*flushed=*/false);
}

bool PosixFileSystem::Flush(const std::string& path, std::string& error) {
  // The flush is of the file, not of the descriptor: one opened only to read it will do.
  Descriptor file(::open(Resolve(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (file.get() >= 0 && ::fsync(file.get()) == 0) return true;
  error = ErrorText();
  return false;
}

bool PosixFileSystem::StampOf(const std::string& path, FileStamp& stamp) {
  struct stat info;
  if (::stat(Resolve(path).c_str(), &info) != 0) return false;
  stamp.device = static_cast<uint64_t>(info.st_dev);
  stamp.file = static_cast<uint64_t>(info.st_ino);
  stamp.size = static_cast<int64_t>(info.st_size);
  stamp.written = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  stamp.changed = static_cast<int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
  return true;
}

bool PosixFileSystem::CreateFolder(const std::string& path) { return ::mkdir(Resolve(path).c_str(), 0755) == 0; }

std::vector<std::string> PosixFileSystem::FileNames(const std::string& folder) {
  std::vector<std::string> names;
  const std::string resolved = Resolve(folder);
  if (DIR* dir = ::opendir(resolved.c_str())) {
    while (dirent* item = ::readdir(dir)) {
      struct stat info;
      if (::stat((resolved + "/" + item->d_name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        names.push_back(item->d_name);
      }
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool PosixFileSystem::RemoveFile(const std::string& path) {
  const std::string resolved = Resolve(path);
  const bool removed = ::unlink(resolved.c_str()) == 0;
  ForgetTemporary(resolved);
  return removed;
}

long PosixFileSystem::TemporaryNameProcess(const std::string& name) {
  // The shape UniqueName gives: 12 lowercase hexadecimal digits behind the process id.
  constexpr size_t kRandomDigits = 12;
  const size_t mark = name.find(".lfx-");
  if (mark == std::string::npos || mark < 5) return 0;
  // A GXT file's, or the record of a run beside a backup (NAME.gxt.run).
  const size_t gxt = mark >= 9 && name.compare(mark - 4, 4, ".run") == 0 ? mark - 4 : mark;
  if (!SameIgnoringCase(name.substr(gxt - 4, 4), ".gxt")) return 0;
  size_t at = std::string::npos;
  for (const char* kind : {".lfx-new-", ".lfx-keep-", ".lfx-copy-"}) {
    if (name.compare(mark, std::strlen(kind), kind) == 0) at = mark + std::strlen(kind);
  }
  if (at == std::string::npos) return 0;
  long process = 0;
  const size_t digits = at;
  for (; at < name.size() && name[at] >= '0' && name[at] <= '9' && at - digits < 9; ++at) {
    process = process * 10 + (name[at] - '0');
  }
  if (at == digits || name[digits] == '0' || at >= name.size() || name[at] != '-') return 0;
  if (name.size() - at - 1 != kRandomDigits) return 0;
  for (size_t i = at + 1; i < name.size(); ++i) {
    if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'f'))) return 0;
  }
  return process;
}

namespace {

struct Named {
  std::string path;
  int depth;
};

bool HasGxtName(const std::string& name) {
  return name.size() > 4 && SameIgnoringCase(name.substr(name.size() - 4), ".gxt");
}

// Calls `visit` with each file (not folder) in `folder` and the folders in it, `depth` levels
// deep (folders of their own, not links that lead elsewhere), with its name, state and depth.
template <typename Visit>
void EachFileBelow(const std::string& folder, int depth, const Visit& visit) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (dirent* item = ::readdir(dir)) {
    const std::string name = item->d_name;
    const std::string path = folder + "/" + name;
    struct stat info;
    if (name == "." || name == ".." || ::lstat(path.c_str(), &info) != 0) continue;
    if (!S_ISDIR(info.st_mode)) {
      visit(path, name, info, depth);
    } else if (depth > 0) {
      EachFileBelow(path, depth - 1, visit);
    }
  }
  ::closedir(dir);
}

}  // namespace

std::vector<std::string> PosixFileSystem::RemoveLeftovers(const std::string& folder) {
  std::vector<std::string> removed;
  EachFileBelow(folder, 2, [&removed](const std::string& path, const std::string& name, const struct stat& info, int) {
    const long process = TemporaryNameProcess(name);
    // A process that still exists may be writing it, whatever it is; only ours are regular
    // files (a link is left alone).
    if (!S_ISREG(info.st_mode) || process <= 0 || process == static_cast<long>(::getpid())) return;
    if (::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH) return;
    if (::unlink(path.c_str()) == 0) removed.push_back(path);
  });
  std::sort(removed.begin(), removed.end());
  return removed;
}

std::vector<std::string> PosixFileSystem::SeparateSharedFiles(const std::string& folder, std::string& error) {
  // The GXT files that share their file with another name.
  std::vector<Named> found;
  EachFileBelow(folder, 2, [&found](const std::string& path, const std::string& name, const struct stat& info,
                                    int depth) {
    if (S_ISREG(info.st_mode) && info.st_nlink > 1 && HasGxtName(name)) found.push_back(Named{path, depth});
  });
  // The one nearest the top of each file keeps it: the game's own name, before a backup's.
  std::stable_sort(found.begin(), found.end(), [](const Named& a, const Named& b) { return a.depth > b.depth; });
  std::vector<std::string> separated;
  std::vector<std::pair<dev_t, ino_t>> kept;
  for (const Named& named : found) {
    struct stat info;
    if (::lstat(named.path.c_str(), &info) != 0) continue;
    const std::pair<dev_t, ino_t> file(info.st_dev, info.st_ino);
    if (std::find(kept.begin(), kept.end(), file) == kept.end()) {
      kept.push_back(file);
      continue;
    }
    std::string failed;
    if (CopyReplacing(named.path, named.path, failed)) {
      separated.push_back(named.path);
    } else if (error.empty()) {
      error = named.path + ": " + failed;
    }
  }
  std::sort(separated.begin(), separated.end());
  return separated;
}

std::unique_ptr<FileLock> PosixFileSystem::LockExclusive(const std::string& path, bool& taken, std::string& error) {
  taken = false;
  const std::string resolved = Resolve(path);
  // A run that ends removes the file it locked; one that opened that file just before has
  // then locked a file that no longer stands at the path, and tries again.
  for (int attempt = 0; attempt < 100; ++attempt) {
    Descriptor file(::open(resolved.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (file.get() < 0) {
      error = ErrorText();
      return nullptr;
    }
    int locked;
    while ((locked = ::flock(file.get(), LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
      taken = errno == EWOULDBLOCK;
      error = ErrorText();
      return nullptr;
    }
    struct stat held, named;
    if (::fstat(file.get(), &held) == 0 && ::lstat(resolved.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      int fd = file.get();
      std::unique_ptr<FileLock> lock(new PosixFileLock(fd, resolved));
      file.Release();
      // A run that was killed left its temporary files; under the lock no run is writing them.
      const size_t slash = resolved.rfind('/');
      const std::string folder = slash == std::string::npos ? "." : resolved.substr(0, slash);
      for (const std::string& path : RemoveLeftovers(folder)) {
        if (report_to_) report_to_->LogLine("Removed " + path + ", left behind by an earlier run that did not finish.");
      }
      // An earlier version kept backups as second names of the game's files; a program that
      // writes one of them in place would change the others.
      std::string failed;
      for (const std::string& path : SeparateSharedFiles(folder, failed)) {
        if (report_to_) report_to_->LogLine("Made " + path + " a file of its own: it was a second name of another game file or backup.");
      }
      if (!failed.empty() && report_to_) {
        report_to_->LogWarning("Warning: could not make a second name of another game file or backup a file of its own: " + failed);
      }
      return lock;
    }
  }
  error = "The lock file keeps changing";
  return nullptr;
}

std::string PosixFileSystem::FullPath(const std::string& path) {
  std::string resolved = Resolve(path);
  if (!resolved.empty() && resolved[0] == '/') return resolved;
  char cwd[PATH_MAX];
  if (!::getcwd(cwd, sizeof cwd)) return resolved;
  return std::string(cwd) + "/" + resolved;
}

}  // namespace lfx
