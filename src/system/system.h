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
  // Puts all of `bytes`. A file may have the system copy a mapped file's bytes from that
  // file, where putting them from memory would read every page of it into the program.
  virtual void PutAll(const ByteView& bytes) { Put(bytes.data(), bytes.size()); }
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

// How a Replace ended. kNotFlushed: the new file has the name, but the system could not flush
// the folder that holds it, so after a power loss the name may lead to the old file again.
enum class Replaced { kNo, kYes, kNotFlushed };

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
  // `to` stays, and the file it names is replaced. `error` tells why when it is not kYes.
  virtual Replaced PutInPlace(const std::string& from, const std::string& to, std::string& error) = 0;
  // Puts `from` in the place of `to` in one step, as PutInPlace does, but a link at `to` is
  // replaced itself: for the files this program keeps (backups, records), which a link
  // planted in their folder must not lead elsewhere.
  virtual Replaced MoveInto(const std::string& from, const std::string& to, std::string& error) {
    return PutInPlace(from, to, error);
  }
  // True only when the new name is flushed too.
  bool Replace(const std::string& from, const std::string& to, std::string& error) {
    return PutInPlace(from, to, error) == Replaced::kYes;
  }
  // Copies, replacing the target; the target is never left as a partial copy.
  virtual bool CopyReplacing(const std::string& from, const std::string& to, std::string& error) = 0;
  // A copy of the bytes `from` holds now, as a new file beside `beside` (in its folder, never
  // through a link at it) under a name that no other run uses, flushed to the disk;
  // `temporary` gets its path. Always a file of its own, never a second name of `from`: a
  // program that writes `from` in place later must not change the copy. Where the file system
  // shares blocks between files the copy costs next to nothing. False with `error`, and
  // nothing left behind, when it cannot be made.
  virtual bool CopyBeside(const std::string& from, const std::string& beside, std::string& temporary,
                          std::string& error) {
    std::string bytes;
    if (!ReadWhole(from, bytes, error)) return false;
    std::unique_ptr<OutputFile> copy = CreateTemporaryFor(beside, temporary, error);
    if (!copy) return false;
    copy->Put(bytes.data(), bytes.size());
    if (copy->Commit(error)) return true;
    copy.reset();
    RemoveFile(temporary);
    return false;
  }
  // The same, but not yet flushed: for a caller that reads the copy back while the disk takes
  // it, and then flushes it (Flush). Where the machine cannot tell the two apart, CopyBeside.
  virtual bool CopyBesideUnflushed(const std::string& from, const std::string& beside, std::string& temporary,
                                   std::string& error) {
    return CopyBeside(from, beside, temporary, error);
  }
  // Flushes the file `path` to the disk; false with `error` when the disk did not take it.
  virtual bool Flush(const std::string& path, std::string& error) {
    (void)path;
    (void)error;
    return true;
  }
  // Whether a task alongside (a run's backup copies) may call it while the thread that started
  // the task calls it too: only a file system that guards what its calls share says so.
  virtual bool SharedWithHelpers() const { return false; }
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
  // Many at once, each ended by "\n": a list may have hundreds of thousands. Where warnings
  // are log lines like the others, they go as those do.
  virtual void LogWarnings(const std::string& lines) { LogLines(lines); }
  // The shell's folder browser; false when the user cancelled.
  virtual bool SelectGameFolder(const std::string& title, std::string& folder) = 0;
  // The chosen folder holds neither game's program, and the question comes again: first
  // the reason, or the browser coming back would look like a fault.
  virtual void NotAGameFolder(const std::string& folder) {
    ShowBox(Owner::kMainWindow, "Error",
            "'" + ShownPath(folder) + "' holds neither gta-vc.exe nor gta3.exe, so it is not the game's folder.",
            Icon::kError);
  }
  virtual void CloseMainWindow() = 0;
  // The application never shows its main window and ends when its message loop starts.
  virtual void TerminateWithoutWindow() = 0;

  // Words a program may say more fully than the Windows program, which keeps its fixed size
  // and the texts its players know; each default is the Windows program's.
  // A save refused: the file at `shown` (a ShownPath) is read-only or a folder.
  virtual std::string NotWritableText(const std::string& shown) {
    return "Could not open file for write access (maybe read-only?) !\r\r" + shown;
  }
  // The file `name` (of the list) is of the other game than the list.
  virtual std::string WrongGameText(const std::string& name, bool file_is_vc) {
    (void)name, (void)file_is_vc;
    return "Wrong GXT type (gta3 / gta:vc) !";
  }
  // Why the existing folder `folder` (ending in "\") is not the game folder, or empty: the
  // Windows program leaves it to the first load to find no file there.
  virtual std::string NotAGameFolderText(FileSystem& fs, const std::string& folder) {
    (void)fs, (void)folder;
    return std::string();
  }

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
