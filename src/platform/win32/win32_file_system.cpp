/*
 * Implements the program's file operations over the wide Win32 API: paths come in as UTF-8 and are
 * widened for the call, and names handed back are narrowed again. Where an operation reports an
 * error text, system failures go through Fail, which reads the thread's last error and so has to
 * run close behind the call that failed. New content can be written under a unique name beside its
 * target, flushed, and only then moved over it, so that a broken run leaves the old target whole.
 * Handle owns the opened files, which closes them on early returns too.
 */
#include "platform/win32/win32_file_system.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/win32_text.h"

namespace lfx {
namespace {

// A file handle that closes itself.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (valid()) CloseHandle(handle_);
  }
  // Two owners would close the same handle twice, and the second close could hit a handle the
  // system has since given out again.
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  // CreateFileW reports failure with INVALID_HANDLE_VALUE rather than null, so that value stands
  // for "nothing held".
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  // Closes early and tells whether it worked, which the destructor cannot do. The member is
  // cleared first, so the destructor does not close the handle a second time even when this close
  // fails.
  bool Close() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) != 0;
  }

 private:
  HANDLE handle_;
};

using win32::Narrow;
using win32::Wide;
using win32::WideText;

// The failure value has all its bits set. Callers must compare with it before testing a bit, or a
// missing path would pass as both a directory and read-only.
DWORD Attributes(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()); }

bool Fail(std::string& error) {
  error = LastErrorText();
  return false;
}

// LockExclusive creates this before it asks for the lock, so a refused lock also closes the file.
class Win32FileLock : public FileLock {
 public:
  explicit Win32FileLock(HANDLE handle) : file_(handle) {}

 private:
  Handle file_;  // closing it gives the lock back
};

// A name beside `path` that no other run picks: this process and a changing part.
std::string UniqueName(const std::string& path, const char* kind) {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  uint32_t mixed = static_cast<uint32_t>(counter.QuadPart) * 2654435761u ^ GetTickCount();
  char part[9];
  static const char kHex[] = "0123456789abcdef";
  // Writes the lowest four bits first: 0x1234abcd becomes "dcba4321".
  for (int i = 0; i < 8; ++i) part[i] = kHex[(mixed >> (4 * i)) & 15];
  part[8] = 0;
  // For "a.txt", ".lfx-new-" and process 42 this gives "a.txt.lfx-new-42-dcba4321". The name stays
  // in the folder of `path`, so a later move need not cross volumes. Whether the name is free is
  // not checked here.
  return path + kind + std::to_string(GetCurrentProcessId()) + "-" + part;
}

bool WriteAll(HANDLE file, const char* data, size_t size, std::string& error) {
  size_t done = 0;
  while (done < size) {
    // WriteFile counts in 32 bits, so large data goes in pieces of at most 1 GiB: 2.5 GiB takes
    // pieces of 1, 1 and 0.5.
    DWORD chunk = static_cast<DWORD>(size - done > (1u << 30) ? (1u << 30) : size - done);
    DWORD wrote = 0;
    // A write that succeeds but takes no bytes counts as a failure, since the loop would never end
    // otherwise.
    if (!WriteFile(file, data + done, chunk, &wrote, nullptr) || wrote == 0) return Fail(error);
    done += wrote;
  }
  return true;
}

// Put has no result, so the first failure is kept in error_, later Puts do nothing, and Commit
// reports it. Without a Commit the file is just closed, and nothing here deletes it.
class Win32OutputFile : public OutputFile {
 public:
  explicit Win32OutputFile(HANDLE handle) : file_(handle) {}
  void Put(const char* data, size_t size) override {
    if (error_.empty()) WriteAll(file_.get(), data, size, error_);
  }
  bool Commit(std::string& error) override {
    // The flush comes before the close because it needs the open handle; a caller may rename the
    // file after this and rely on its bytes being on the disk.
    if (error_.empty() && (!FlushFileBuffers(file_.get()) || !file_.Close())) Fail(error_);
    error = error_;
    return error_.empty();
  }

 private:
  Handle file_;
  std::string error_;
};

}  // namespace

std::string LastErrorText() {
  // Read before anything else, because FormatMessageW can set a new last error.
  DWORD code = GetLastError();
  wchar_t buffer[512];
  // Some system messages hold placeholders such as %1. No arguments are passed for them, so they
  // must be left as they are.
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer,
                                512, nullptr);
  while (length > 0 && (buffer[length - 1] == L'\r' || buffer[length - 1] == L'\n' || buffer[length - 1] == L' ')) {
    --length;
  }
  // Keeps the text from being empty, which matters to Win32OutputFile: there an empty error means
  // success.
  if (length == 0) return "System error " + std::to_string(code);
  return Narrow(buffer, static_cast<int>(length));
}

// False for a directory and also for a path that cannot be queried, so a false here does not prove
// a directory.
bool Win32FileSystem::IsFile(const std::string& path) {
  DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32FileSystem::IsDirectory(const std::string& path) {
  DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32FileSystem::IsReadOnly(const std::string& path) {
  DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

bool Win32FileSystem::ReadWholeUpTo(const std::string& path, int64_t limit, std::string& data, std::string& error) {
  Handle file(CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) return Fail(error);
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.get(), &size)) return Fail(error);
  // The limit itself is allowed: with a limit of 100, a file of 100 bytes is read and one of 101
  // is refused.
  if (size.QuadPart > limit) {
    error = "The file is larger than " + std::to_string(limit) + " bytes";
    return false;
  }
  // An allocation that fails would end the program, so ask first.
  void* probe = HeapAlloc(GetProcessHeap(), 0, static_cast<SIZE_T>(size.QuadPart) + 1);
  if (!probe) {
    error = "Not enough memory to read " + std::to_string(size.QuadPart) + " bytes";
    return false;
  }
  // Given back before the string takes its own block, so both are not needed at once. The probe
  // asked for one byte more than the file because the string also stores a closing zero.
  HeapFree(GetProcessHeap(), 0, probe);
  data.assign(static_cast<size_t>(size.QuadPart), '\0');
  size_t done = 0;
  while (done < data.size()) {
    DWORD got = 0;
    if (!ReadFile(file.get(), &data[done], static_cast<DWORD>(data.size() - done), &got, nullptr)) return Fail(error);
    // Zero bytes means the end of the file. Leaving here keeps the loop from running forever, and
    // the resize below cuts off the zeros that were not filled.
    if (got == 0) break;
    done += got;
  }
  data.resize(done);
  char more;
  DWORD extra = 0;
  // At the expected end this read succeeds with no bytes. A byte that does arrive shows that the
  // file grew after its size was taken.
  if (ReadFile(file.get(), &more, 1, &extra, nullptr) && extra != 0) {
    error = "The file changed while it was read";
    return false;
  }
  return true;
}

std::unique_ptr<OutputFile> Win32FileSystem::CreateOutput(const std::string& path, std::string& error) {
  // Empties an existing file at once and lets nobody else open it while it is written.
  HANDLE handle = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    Fail(error);
    return nullptr;
  }
  return std::unique_ptr<OutputFile>(new Win32OutputFile(handle));
}

std::unique_ptr<OutputFile> Win32FileSystem::CreateTemporaryFor(const std::string& target, std::string& temporary,
                                                                std::string& error) {
  temporary = UniqueName(target, ".lfx-new-");
  // CREATE_NEW fails when the name exists, so a file that is already there is not emptied.
  HANDLE handle = CreateFileW(Wide(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    Fail(error);
    return nullptr;
  }
  return std::unique_ptr<OutputFile>(new Win32OutputFile(handle));
}

// The move returns once it is on the disk (MOVEFILE_WRITE_THROUGH): it is flushed or not made.
Replaced Win32FileSystem::PutInPlace(const std::string& from, const std::string& to, std::string& error) {
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy.
  if (!MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    Fail(error);
    return Replaced::kNo;
  }
  return Replaced::kYes;
}

bool Win32FileSystem::CopyBeside(const std::string& from, const std::string& beside, std::string& temporary,
                                 std::string& error) {
  temporary = UniqueName(beside, ".lfx-keep-");
  const WideText wide = Wide(temporary);
  // A copy that fails part way leaves its first bytes behind: they go too.
  if (CopyFileW(Wide(from).c_str(), wide.c_str(), TRUE)) {
    // The copy takes over the source's attributes. A read-only one could be neither opened for
    // writing below nor deleted.
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    // The copy's bytes on the disk before its name replaces another.
    Handle copy(CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // The handle shares nothing, so it has to be gone before the delete below; leaving this block
    // closes it.
    if (copy.valid() && FlushFileBuffers(copy.get()) && copy.Close()) return true;
  }
  Fail(error);
  DeleteFileW(wide.c_str());
  return false;
}

bool Win32FileSystem::CopyReplacing(const std::string& from, const std::string& to, std::string& error) {
  // Copied beside the target under a new name, then moved into place, so the target is never
  // a partial copy.
  std::string partial;
  if (!CopyBeside(from, to, partial, error)) return false;
  if (MoveFileExW(Wide(partial).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  // Taken before the delete, which may change the last error.
  Fail(error);
  DeleteFileW(Wide(partial).c_str());
  return false;
}

bool Win32FileSystem::StampOf(const std::string& path, FileStamp& stamp) {
  // Access 0 asks only for the file's details, and full sharing lets this work while others have
  // the file open.
  Handle file(CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!file.valid() || !GetFileInformationByHandle(file.get(), &info)) return false;
  // The file index is unique only within its volume, so the two numbers identify a file together.
  stamp.device = info.dwVolumeSerialNumber;
  stamp.file = static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  stamp.size = static_cast<int64_t>(static_cast<uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow);
  // Windows keeps no change time here; the write time in 100 ns steps since 1601.
  const int64_t since_1601 =
      static_cast<int64_t>(static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32 |
                           info.ftLastWriteTime.dwLowDateTime);
  // Turns the steps into nanoseconds since 1970: 116444736010000000 leaves 10000000 steps, which
  // is 1000000000 ns or one second.
  stamp.written = (since_1601 - 116444736000000000LL) * 100;
  stamp.changed = stamp.written;
  return true;
}

bool Win32FileSystem::CreateFolder(const std::string& path) { return CreateDirectoryW(Wide(path).c_str(), nullptr) != 0; }

std::vector<std::string> Win32FileSystem::FileNames(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(Wide(folder + "\\*").c_str(), &found);
  // A folder that cannot be searched gives an empty list, just like one without files.
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(Narrow(found.cFileName));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  // The search order depends on the file system. This order is by bytes, so "B" comes before "a".
  std::sort(names.begin(), names.end());
  return names;
}

bool Win32FileSystem::RemoveFile(const std::string& path) { return DeleteFileW(Wide(path).c_str()) != 0; }

std::unique_ptr<FileLock> Win32FileSystem::LockExclusive(const std::string& path, bool& taken, std::string& error) {
  taken = false;
  // The lock file goes away when the last run that holds it open ends.
  HANDLE handle = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    Fail(error);
    return nullptr;
  }
  // From here the lock object owns the handle, so the failure path below closes it without a call
  // of its own.
  std::unique_ptr<FileLock> lock(new Win32FileLock(handle));
  OVERLAPPED whole = {};
  // The open shares everything, so it is this lock that keeps other runs out. One byte at offset 0
  // is enough when every run asks for the same one, and Windows lets it lie past the end of an
  // empty file.
  if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
    DWORD code = GetLastError();
    taken = code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING;
    Fail(error);
    return nullptr;
  }
  return lock;
}

std::string Win32FileSystem::FullPath(const std::string& path) { return FullPathOf(path); }

std::string FullPathOf(const std::string& path) {
  const WideText wide = Wide(path);
  DWORD room = MAX_PATH;
  for (int tries = 0; tries < 2; ++tries) {
    WideText full(static_cast<int>(room), 0);
    const DWORD length = GetFullPathNameW(wide.c_str(), room, full.data(), nullptr);
    if (length == 0) return path;
    if (length < room) return Narrow(full.c_str(), static_cast<int>(length));
    // A path of 300 characters makes the first call return 301, and the second try with that room
    // returns 300, which is below it.
    room = length;  // the length it needs, its zero included
  }
  return path;
}

// Full path first, then upper case, so that "a.txt" and "A.TXT" in the current folder give the
// same key. It is for comparing, as the original spelling is lost.
std::string Win32FileSystem::FileKey(const std::string& path) {
  WideText key = Wide(FullPath(path));
  if (!key.empty()) CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
  return Narrow(key.c_str(), key.size());
}

}  // namespace lfx
