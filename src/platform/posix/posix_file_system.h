// Files on Linux. "\" counts as a folder separator, and below the game folder a name that is
// missing exactly is looked for without regard to case, since Linux game folders often hold
// TEXT/AMERICAN.GXT.
#pragma once
#include <pthread.h>

#include "system/system.h"

namespace lfx {

// The message of an errno code, worded for the user where the plain one says little.
std::string PosixErrorText(int code);

// Writes all `size` bytes, in order from the file's position, or at `at` (leaving the
// position alone) when that is 0 or more; 0, or the errno of the write that failed (ENOSPC
// for one that wrote nothing).
int WriteAllOf(int fd, const char* data, size_t size, int64_t at = -1);
// Has the kernel copy `size` bytes of the file `from`, from its start, to the position of
// `to`, without reading them into the program; 0, the errno of a copy that failed part way,
// or -1 when the system copies none of them (other file systems, no such call), and nothing
// was written.
int CopyAllOf(int from, int to, int64_t size);

class PosixFileSystem : public FileSystem {
 public:
  ~PosixFileSystem() override;
  bool IsFile(const std::string& path) override;
  bool IsDirectory(const std::string& path) override;
  bool IsOtherThanFile(const std::string& path) override;
  bool IsReadOnly(const std::string& path) override;
  bool ReadWholeUpTo(const std::string& path, int64_t limit, std::string& data, std::string& error) override;
  bool ReadSharedUpTo(const std::string& path, int64_t limit, SharedBytes& bytes, std::string& error) override;
  // The same for a path taken as it is given (the tools' names): a regular file only, no
  // larger than `limit`, refused before anything is allocated; a pipe is never waited for.
  static bool ReadWholeAt(const std::string& path, int64_t limit, std::string& data, std::string& error);
  static bool ReadSharedAt(const std::string& path, int64_t limit, SharedBytes& bytes, std::string& error);
  std::unique_ptr<OutputFile> CreateOutput(const std::string& path, std::string& error) override;
  std::unique_ptr<OutputFile> CreateTemporaryFor(const std::string& target, std::string& temporary,
                                                 std::string& error) override;
  Replaced PutInPlace(const std::string& from, const std::string& to, std::string& error) override;
  Replaced MoveInto(const std::string& from, const std::string& to, std::string& error) override;
  bool CopyReplacing(const std::string& from, const std::string& to, std::string& error) override;
  bool CopyBeside(const std::string& from, const std::string& beside, std::string& temporary,
                  std::string& error) override;
  bool CopyBesideUnflushed(const std::string& from, const std::string& beside, std::string& temporary,
                           std::string& error) override;
  bool Flush(const std::string& path, std::string& error) override;
  // The temporaries it remembers are the one state its calls share, and they are locked.
  bool SharedWithHelpers() const override { return true; }
  bool StampOf(const std::string& path, FileStamp& stamp) override;
  bool CreateFolder(const std::string& path) override;
  std::vector<std::string> FileNames(const std::string& folder) override;
  bool RemoveFile(const std::string& path) override;
  std::unique_ptr<FileLock> LockExclusive(const std::string& path, bool& taken, std::string& error) override;
  std::string FullPath(const std::string& path) override;
  void SetGameFolder(const std::string& folder) override { game_folder_ = Turned(folder); }
  // Each save begins by stopping the process (SIGSTOP): a test continues it once it has
  // played another program that changes the game's files meanwhile.
  void StopAtEachSave() { stop_at_save_ = true; }
  // Where LockExclusive tells which leftovers of ended runs it removed.
  void ReportLeftoversTo(Ui& ui) { report_to_ = &ui; }

  // Removes from `folder` and the folders in it, two levels deep (the backups, the
  // originals), the temporary files of runs of this program that no longer exist: names of
  // exactly the shape CreateTemporaryFor, CopyBeside and CopyReplacing give, nothing else.
  // Returns their paths, sorted.
  static std::vector<std::string> RemoveLeftovers(const std::string& folder);

  // Turns each GXT file below `folder` (two levels deep, as RemoveLeftovers looks) that is a
  // second name of another of them into a copy of its own, leaving the name nearest the top
  // (the game's own, then a backup's); returns their paths, sorted, and in `error` the first
  // that could not be copied.
  std::vector<std::string> SeparateSharedFiles(const std::string& folder, std::string& error);

  // The path as this machine names it: separators turned, and each missing part below
  // `exact_prefix` matched case-insensitively against what its folder holds.
  static std::string Resolve(const std::string& path, const std::string& exact_prefix);
  // The process id in a temporary name this machine gives a GXT file
  // (NAME.gxt.lfx-new-PID-RANDOM, -keep-, -copy-), 0 for any other name.
  static long TemporaryNameProcess(const std::string& name);
  std::string Resolve(const std::string& path) const { return Resolve(path, game_folder_); }
  // "/" for every "\", and no "/" at the end (but for "/" itself).
  static std::string Turned(const std::string& path);

 private:
  std::string game_folder_;  // turned; empty while no game folder is known
  bool stop_at_save_ = false;
  // CopyBeside, flushed or not.
  bool CopyBesideAs(const std::string& from, const std::string& beside, std::string& temporary, std::string& error,
                    bool flushed);
  // The temporary file has replaced its target or is gone.
  void ForgetTemporary(const std::string& resolved);
  void Remember(const std::string& temporary);
  Ui* report_to_ = nullptr;
  // The temporary files of the save under way (the new file, the backup's copies, the
  // record), remembered for a program that must end at once, with their places. A backup's
  // copy is made on a helper while the main thread writes the new file: both reach them.
  std::vector<std::pair<std::string, int>> pending_;
  pthread_mutex_t pending_lock_ = PTHREAD_MUTEX_INITIALIZER;
};

}  // namespace lfx
