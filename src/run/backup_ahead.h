// A loaded file's backup copies, made on helpers while the run patches the file: a save
// that follows takes them, and so waits for them only as long as they take beyond the run's
// own work. A run that saves nothing leaves nothing behind.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "system/side_work.h"
#include "system/system.h"

namespace lfx {

// What one backup copy holds, and where the copies are.
struct BackupCopies {
  std::string copy;      // of the game's file
  std::string original;  // the same bytes again, for the originals' folder; empty when none was asked
  int64_t size = 0;      // of the copy, and
  uint64_t hash = 0;     // its fingerprint (ContentHash), read back from the copy
};

// Copies the game's file `path` into a new temporary beside `beside`, reads the copy back
// for its fingerprint and, when `original_beside` is not empty, copies that copy once more
// beside it; every file flushed. False with `error` and `failed` (the name beside which a
// copy failed) after removing what it made.
bool MakeBackupCopies(FileSystem& fs, const std::string& path, const std::string& beside,
                      const std::string& original_beside, BackupCopies& copies, std::string& error,
                      const std::string*& failed);

// The fingerprint (ContentHash) of a loaded file's bytes, made on a helper while the run
// patches the file; only its save asks for it.
class FingerprintAhead : public SideTask {
 public:
  FingerprintAhead(SideWork& side, SharedBytes bytes);
  ~FingerprintAhead() override;
  FingerprintAhead(const FingerprintAhead&) = delete;
  FingerprintAhead& operator=(const FingerprintAhead&) = delete;
  void Run() override;
  // Waits for it.
  uint64_t Value();

 private:
  SideWork& side_;
  SharedBytes bytes_;
  uint64_t value_ = 0;
  bool waited_ = false;
};

class BackupAhead {
 public:
  // Starts copying the game's file `path` beside it, and a second time for its original
  // when asked, each copy on a helper of its own.
  BackupAhead(FileSystem& fs, SideWork& side, std::string path, bool with_original);
  // Waits for the copies and removes what no save took.
  ~BackupAhead();
  BackupAhead(const BackupAhead&) = delete;
  BackupAhead& operator=(const BackupAhead&) = delete;

  // Waits; the copies when they were all made for `path` as asked and hold the bytes whose
  // fingerprint is `hash`, else false: the save then makes them itself, and says why if
  // that fails too. The copies are the caller's then.
  bool Take(const std::string& path, bool with_original, uint64_t hash, BackupCopies& copies);

 private:
  // One copy of the game's file beside it, read back for its fingerprint.
  struct Copy : SideTask {
    FileSystem* fs = nullptr;
    const std::string* path = nullptr;
    std::string made;  // the copy; empty when it could not be made
    int64_t size = 0;
    uint64_t hash = 0;
    void Run() override;
  };
  void WaitOnce();

  FileSystem& fs_;
  SideWork& side_;
  const std::string path_;
  const bool with_original_;
  bool waited_ = false;
  Copy backup_, original_;
};

}  // namespace lfx
