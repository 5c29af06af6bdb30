// What the core needs from the machine: files, boxes, the log pane and the folder question.
// Windows, the console and the tests each provide one implementation.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/shared_bytes.h"

namespace lfx {

// Receives written bytes piece by piece.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Put(const char* data, size_t size) = 0;
  // How much will be put in all, when that is known before the first byte: a file can set
  // its room on the disk aside in one step. Only a hint.
  virtual void Expect(int64_t size) { (void)size; }
  // Room of the sink's own for the next bytes, so that they are made where it keeps them
  // instead of being copied there; `size` gets its length. Null when it lends none. Until
  // PutLent, nothing else is put.
  virtual char* LendRoom(size_t& size) {
    size = 0;
    return nullptr;
  }
  // The first `used` bytes of the room lent last are the next bytes; the room is the
  // sink's again (none of it used: given back).
  virtual void PutLent(size_t used) { (void)used; }
  // Whether, from the size Expect announced on, the sink takes its bytes by place (PutAt)
  // instead of in order: from several threads at once, each with bytes of its own, until
  // every byte of that size has come. Nothing is Put then.
  virtual bool TakesBytesAt() const { return false; }
  virtual void PutAt(int64_t offset, const char* data, size_t size) {
    (void)offset;
    (void)data;
    (void)size;
  }
};

// A file being written. A failed Put is remembered and reported by Commit.
class OutputFile : public ByteSink {
 public:
  // Writes what is left, flushes the file to the disk and closes it.
  virtual bool Commit(std::string& error) = 0;
};

// Holds a run's lock until it is destroyed.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// One state of a file: which file a name leads to, its size, and when it was last written
// and last changed (written, renamed, linked, given other rights). A file that another
// program rewrites in place or puts in its place gets another stamp.
struct FileStamp {
  uint64_t device = 0;
  uint64_t file = 0;
  int64_t size = -1;
  int64_t written = 0;  // nanoseconds since 1970-01-01 UTC
  int64_t changed = 0;
  bool operator==(const FileStamp& other) const {
    return device == other.device && file == other.file && size == other.size && written == other.written &&
           changed == other.changed;
  }
  bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// The most bytes a read takes: the format's positions are signed 32-bit numbers.
constexpr int64_t kMaxFileBytes = 0x7FFFFFFF;

enum class Icon { kNone, kError, kWarning, kInformation };
enum class Owner { kNone, kMainWindow };

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Paths use "\" as the folder separator, as the game and the lists write them.
  virtual bool IsFile(const std::string& path) = 0;
  virtual bool IsDirectory(const std::string& path) = 0;
  // True when the path names something that is not a regular file: a folder, and where the
  // machine has them a device, a pipe, a socket, or a link to one of these.
  virtual bool IsOtherThanFile(const std::string& path) { return IsDirectory(path); }
  // True when the file exists and this user may not change it.
  virtual bool IsReadOnly(const std::string& path) = 0;
  // Reads the whole file into a buffer of its size; refused with `error`, before anything
  // is allocated, when it is larger than `limit` bytes or the memory is not there.
  virtual bool ReadWholeUpTo(const std::string& path, int64_t limit, std::string& data, std::string& error) = 0;
  bool ReadWhole(const std::string& path, std::string& data, std::string& error) {
    return ReadWholeUpTo(path, kMaxFileBytes, data, error);
  }
  // The same bytes for holders that only read them, which a platform may map instead of
  // copying: the largest files are read once, in place.
  virtual bool ReadSharedUpTo(const std::string& path, int64_t limit, SharedBytes& bytes, std::string& error) {
    std::string data;
    if (!ReadWholeUpTo(path, limit, data, error)) return false;
    bytes = ShareBytes(std::move(data));
    return true;
  }
  // Creates or empties the file for writing; null with `error` when it cannot be opened.
  virtual std::unique_ptr<OutputFile> CreateOutput(const std::string& path, std::string& error) = 0;
  // A new file beside `target` (beside the file that a link at `target` names), under a name
  // that no other run uses, created without following links and with the target's
  // permissions; `temporary` gets its path. Null with `error` when it cannot be created.
  virtual std::unique_ptr<OutputFile> CreateTemporaryFor(const std::string& target, std::string& temporary,
                                                         std::string& error) = 0;
  // Creates or empties the file, writes all of data and flushes it to the disk.
  bool WriteWhole(const std::string& path, const std::string& data, std::string& error) {
    return PutAndCommit(CreateOutput(path, error), data, error);
  }
  // Puts `from` in the place of `to` in one step, replacing `to` when it exists; a link at
  // `to` stays, and the file it names is replaced.
  virtual bool Replace(const std::string& from, const std::string& to, std::string& error) = 0;
  // Copies, replacing the target; the target is never left as a partial copy.
  virtual bool CopyReplacing(const std::string& from, const std::string& to, std::string& error) = 0;
  // Gives `to` the bytes `from` holds now, as CopyReplacing does, and also `also` unless it
  // is empty; on failure both stay as they were (`also` is one that does not exist yet).
  // Where the system can, they become further names of the very file `from` names instead
  // of copies: that is only right for a `from` that is never written in place, only ever
  // replaced whole (Replace), as the game's files are, and it costs nothing however large
  // the file.
  virtual bool KeepReplacing(const std::string& from, const std::string& to, const std::string& also,
                             std::string& error) {
    if (!also.empty() && !CopyReplacing(from, also, error)) return false;
    if (CopyReplacing(from, to, error)) return true;
    if (!also.empty()) RemoveFile(also);
    return false;
  }
  // The stamp of the file that `path` opens; false when there is none.
  virtual bool StampOf(const std::string& path, FileStamp& stamp) = 0;
  virtual bool CreateFolder(const std::string& path) = 0;
  // The names of the files (not folders) in a folder, sorted; empty when it cannot be read.
  virtual std::vector<std::string> FileNames(const std::string& folder) = 0;
  virtual bool RemoveFile(const std::string& path) = 0;
  // The exclusive lock of one run on the lock file `path` (created when missing), held
  // until the result is destroyed. Null when it cannot be had: `taken` tells whether
  // another run holds it, `error` what failed otherwise. Holding it, a machine may remove
  // what runs that ended before their time left beside the lock file.
  virtual std::unique_ptr<FileLock> LockExclusive(const std::string& path, bool& taken, std::string& error) = 0;
  virtual std::string FullPath(const std::string& path) = 0;
  // Names the file a path opens, so two paths of one file give one key.
  virtual std::string FileKey(const std::string& path) { return FullPath(path); }
  // Names below this folder may be found in another letter case (the game's text folder,
  // its GXT files and the backup folder); the folder itself and paths elsewhere are exact.
  virtual void SetGameFolder(const std::string& folder) { (void)folder; }

 private:
  static bool PutAndCommit(std::unique_ptr<OutputFile> file, const std::string& data, std::string& error) {
    if (!file) return false;
    file->Put(data.data(), data.size());
    return file->Commit(error);
  }
};

class Ui {
 public:
  virtual ~Ui() = default;
  virtual void ShowBox(Owner owner, const std::string& caption, const std::string& text, Icon icon) = 0;
  virtual void LogLine(const std::string& text) = 0;
  // A path for a message, written as this machine writes paths (the core joins folders
  // with "\").
  virtual std::string ShownPath(const std::string& path) { return path; }
  // A question box owned by the main window, with Yes and No; true for Yes.
  virtual bool AskYesNo(const std::string& caption, const std::string& text) = 0;
  // Many log lines at once, each ended by "\n": a preview or a check prints hundreds of
  // thousands of them.
  virtual void LogLines(const std::string& lines) {
    for (size_t start = 0, end; start < lines.size(); start = end + 1) {
      end = lines.find('\n', start);
      if (end == std::string::npos) end = lines.size();
      LogLine(lines.substr(start, end - start));
    }
  }
  // A warning about the run's list that is no reason to stop: the log shows it, and the
  // console program's error stream.
  virtual void LogWarning(const std::string& text) { LogLine(text); }
  // The shell's folder browser; false when the user cancelled.
  virtual bool SelectGameFolder(const std::string& title, std::string& folder) = 0;
  // The chosen folder holds neither game's program, and the question comes again. The
  // folder browser needs no word on it; a typed answer does.
  virtual void NotAGameFolder(const std::string& folder) { (void)folder; }
  virtual void CloseMainWindow() = 0;
  // The application never shows its main window and ends when its message loop starts.
  virtual void TerminateWithoutWindow() = 0;
};

// The application's title, caption of plain boxes and of the default error box.
inline const char* AppTitle() { return "gta Lingofix"; }

// A plain message box: application title, no icon, no owner.
inline void ShowMessage(Ui& ui, const std::string& text) {
  ui.ShowBox(Owner::kNone, AppTitle(), text, Icon::kNone);
}

// The application's default error box, where failures end an event handler.
inline void ShowErrorBox(Ui& ui, const std::string& text) {
  ui.ShowBox(Owner::kMainWindow, AppTitle(), text, Icon::kError);
}

}  // namespace lfx
