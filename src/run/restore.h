// Undoing patches: the kept files copied back over the game's GXT files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "run/app_state.h"

namespace lfx {

enum class BackupKind {
  kLast,      // the files of the last run that changed any, each as it was before that run
  kOriginal,  // each file as it was before the first run of this program that changed it
};

// The folder that keeps the files of `which` kind in the game folder `game_path` (ending in "\").
std::string KeptFolder(const std::string& game_path, BackupKind which);

// One file that a restore brings back, read and checked.
struct RestoredFile {
  std::string shown;   // its name as the text folder holds it (else as the backup's)
  std::string source;  // the backup or original
  std::string target;  // the game's file
  SharedBytes bytes;   // the source's
  FileStamp source_stamp;
  // The run the backup undoes: its record's time, or (recorded false) the backup's
  // modification time; for an original, its modification time.
  int64_t time = 0;
  bool recorded = false;
  // The game's file as it is: whether there is one, and whether it loads as this game's; a
  // file that does is kept as the backup when it is replaced, so the restore can be undone.
  bool live = false;
  bool live_loads = false;
  FileStamp live_stamp;
  uint64_t live_hash = 0;
  int differ = 0;  // entries that change back, when the game's file loads
};

struct RestorePlan {
  BackupKind which = BackupKind::kLast;
  std::string folder;  // KeptFolder
  std::vector<RestoredFile> files;
  int64_t latest = 0;  // the latest time any record of a run holds
};

enum class Planned { kYes, kNothing, kRefused };

// Finds what a restore of `which` kind brings back to the game folder state.GamePath and checks
// it: the files of `names` (bare file names in any case, with or without ".gxt"), or all
// originals, or the files of the last run (the latest record of a run; without any records,
// every backup). Every source must load and be of the game's layout. kNothing when there is
// nothing to restore (shown by the caller), kRefused after the refusal's message.
// `plan` is a fresh one. Without `count_changes` the files are only checked, each where it
// lies and without keeping its entries, and RestoredFile::differ stays 0.
Planned PlanRestore(Context& context, const std::vector<std::string>& names, BackupKind which, RestorePlan& plan,
                    bool count_changes = true);
// "american.gxt: the run of 2026-12-21 09:45 UTC, 3 entries change back"
std::string PlannedLine(const RestorePlan& plan, const RestoredFile& file);
// Writes the plan's files through the same safe save as a patch, under the lock, after a
// look that nothing changed since the plan was made. Each game file that loads is kept as
// the backup it replaces, with a record of the restore as a run: the next restore of the
// last run undoes this one. True when all came back; every failure has been shown.
bool CarryOutRestore(Context& context, const RestorePlan& plan);

// The console's restore: plan, then carry out, or (dry run) say for each file what would come
// back and write nothing. True when all were (or would be) restored; every outcome has been
// shown.
bool RestoreBackups(Context& context, const std::vector<std::string>& names, BackupKind which, bool dry_run);

}  // namespace lfx
