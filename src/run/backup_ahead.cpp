#include "run/backup_ahead.h"

#include <utility>

#include "gxt/game_limits.h"
#include "run/backup.h"

namespace lfx {
namespace {

// A copy of `path` beside `beside` and its size and fingerprint as it lies on the disk;
// false with `error`, nothing left behind, when it cannot be made. The copy is read back
// while the disk takes it, and flushed after.
bool CopyAndFingerprint(FileSystem& fs, const std::string& path, const std::string& beside, std::string& made,
                        int64_t& size, uint64_t& hash, std::string& error) {
  // A copy, never a second name: a program that holds the game's file open and writes it
  // later must not reach its backup.
  SharedBytes copied;
  if (!fs.CopyBesideUnflushed(path, beside, made, error)) {
    made.clear();
    return false;
  }
  const bool read = fs.ReadSharedUpTo(made, kMaxFileBytes, copied, error);
  if (read) {
    size = static_cast<int64_t>(copied->size());
    hash = HashPassing(copied);
    copied.reset();
  }
  if (!read || !fs.Flush(made, error)) {
    fs.RemoveFile(made);
    made.clear();
    return false;
  }
  return true;
}

}  // namespace

bool MakeBackupCopies(FileSystem& fs, const std::string& path, const std::string& beside,
                      const std::string& original_beside, BackupCopies& copies, std::string& error,
                      const std::string*& failed) {
  copies = BackupCopies();
  failed = &beside;
  if (!CopyAndFingerprint(fs, path, beside, copies.copy, copies.size, copies.hash, error)) return false;
  if (original_beside.empty()) return true;
  failed = &original_beside;
  if (fs.CopyBeside(copies.copy, original_beside, copies.original, error)) return true;
  fs.RemoveFile(copies.copy);
  copies = BackupCopies();
  return false;
}

FingerprintAhead::FingerprintAhead(SideWork& side, SharedBytes bytes) : side_(side), bytes_(std::move(bytes)) {
  side_.Start(*this);
}

FingerprintAhead::~FingerprintAhead() { Value(); }

void FingerprintAhead::Run() {
  value_ = HashPassing(bytes_);
  bytes_.reset();
}

uint64_t FingerprintAhead::Value() {
  if (!waited_) side_.Wait(*this);
  waited_ = true;
  return value_;
}

void BackupAhead::Copy::Run() {
  std::string error;
  // It lies beside the game's file until the save moves it into its folder, which a run
  // that saves nothing never makes.
  CopyAndFingerprint(*fs, *path, *path, made, size, hash, error);
}

BackupAhead::BackupAhead(FileSystem& fs, SideWork& side, std::string path, bool with_original)
    : fs_(fs), side_(side), path_(std::move(path)), with_original_(with_original) {
  // Two copies of the file rather than a copy of the copy: the disk takes both at once.
  for (Copy* copy : {&backup_, &original_}) {
    copy->fs = &fs_;
    copy->path = &path_;
  }
  side_.Start(backup_);
  if (with_original_) side_.Start(original_);
}

BackupAhead::~BackupAhead() {
  WaitOnce();
  for (Copy* copy : {&backup_, &original_}) {
    if (!copy->made.empty()) fs_.RemoveFile(copy->made);
  }
}

void BackupAhead::WaitOnce() {
  if (waited_) return;
  side_.Wait(backup_);
  if (with_original_) side_.Wait(original_);
  waited_ = true;
}

bool BackupAhead::Take(const std::string& path, bool with_original, uint64_t hash, BackupCopies& copies) {
  WaitOnce();
  if (path != path_ || with_original != with_original_ || backup_.made.empty() || backup_.hash != hash) return false;
  if (with_original_ && (original_.made.empty() || original_.hash != hash || original_.size != backup_.size)) {
    return false;
  }
  copies.copy = std::move(backup_.made);
  copies.original = std::move(original_.made);
  copies.size = backup_.size;
  copies.hash = backup_.hash;
  backup_.made.clear();
  original_.made.clear();
  return true;
}

}  // namespace lfx
