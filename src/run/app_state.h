// The state one program run shares between its parts, and the services it works through.
#pragma once
#include <string>
#include <vector>

#include "gxt/dump_text.h"
#include "gxt/game_limits.h"
#include "run/backup_ahead.h"
#include "run/gxt_preload.h"

#include "skr/patch_list.h"
#include "system/clock.h"
#include "system/run_control.h"
#include "system/side_work.h"
#include "system/system.h"
#include "store/table_store.h"

namespace lfx {

struct AppState {
  PatchList Patches;  // the list as loaded; actions prepare copies of it
  PatchList Prepared;  // the copy the current run works on, emptied when the run ends
  // The list's file as its user named it, for the warnings a run gives of its lines; empty
  // for a standalone patcher's own list, whose player is not its author.
  std::string ListName;
  TableStore Store;
  std::string GamePath;
  bool IsVC = false;
  bool FileIsVC = false;
  bool AskPath = false;
  bool Quiet = false;
  bool CloseWhenDone = false;
  bool UsingFileParam = false;
  // The file in the store as it was read, for the games' limits at its save.
  LoadedShape Loaded;
  // Its bytes, which a save that would write the same leaves alone, and its stamp, which
  // tells at the save whether another program has changed it since.
  SharedBytes LoadedBytes;
  FileStamp LoadedStamp;
  // The fingerprint of the bytes as they were read (ContentHash): the backup kept at the save
  // must hold them. Where it is made alongside (LoadedHashAhead), LoadedFingerprint waits for it.
  uint64_t LoadedHash = 0;
#if !defined(LFX_ONE_THREAD)
  std::unique_ptr<FingerprintAhead> LoadedHashAhead;
#endif
  // When the run that is saving began to keep backups (Clock), 0 before its first: every
  // backup it keeps records it.
  int64_t RunTime = 0;
  // The backup copies of the loaded file, made alongside while the run patches it; its save
  // takes them.
#if !defined(LFX_ONE_THREAD)
  std::unique_ptr<BackupAhead> Ahead;
#endif
  // The files a run has backed up (by FileKey), each at its first save: a later save of one
  // keeps its backup of the file before the run.
  std::vector<std::string> BackedUp;
  // The files the current run has replaced; none when every file held the list's texts.
  int FilesWritten = 0;
  // The first file of the list, read while it was sorted; the run's first load takes it.
  std::unique_ptr<GxtPreload> Preloaded;
  // A preview: the run loads and patches in memory, prints what it would change and writes
  // nothing, not even a backup.
  bool DryRun = false;
  struct {
    int files = 0;
    int tables = 0;
    int changed = 0;
    int added = 0;
    // Each entry of the loaded file that a line changes, with the text it had: the first
    // record of an entry holds the text as read.
    struct Change {
      int32_t table;
      int32_t entry;
      TextSpan before;
    };
    std::vector<Change> changes;
  } Preview;
};

class WarningSink;
struct AppState;
struct Context;

// A dry run's save and its closing line (run/preview.h). Only a program that offers a dry run
// names them, so the Windows program, which has none, is built without them.
struct DryRunParts {
  bool (*save)(Context& context, const std::string& name);
  std::string (*summary)(const AppState& state);
};

struct Services {
  FileSystem& fs;
  Ui& ui;
  std::string homepage;
  RunControl& control;
  // How previews print texts; null: as gxt-dump does.
  const TextPrinter* texts = nullptr;
  // Where work may run alongside; null: nothing does.
  SideWork* side_work = nullptr;
  // The time of day for the records of runs; null: every run is at 1970-01-01.
  Clock* clock = nullptr;
  // What a dry run does instead of saving; null: the program has no dry run.
  const DryRunParts* dry_run = nullptr;
  // Start-up refuses a list (its version line, too few lines, or ASK=1 with QUIET=1) with the
  // Windows program's box "Invalid checksum!", whose text its players know; a program that
  // says why itself, after start-up, sets this.
  bool explains_refused_lists = false;
  // Finds the warnings of a list's own lines (run/list_warnings.h): every one (the console
  // program), or those that would put wrong text into the players' games; null: none, as the
  // Windows program keeps its fixed size.
  void (*list_warnings)(const PatchList& loaded, SideWork* side, const std::string& list_path,
                        WarningSink& sink) = nullptr;
};

struct Context {
  AppState& state;
  Services& services;
  FileSystem& fs() const { return services.fs; }
  Ui& ui() const { return services.ui; }
  RunControl& control() const { return services.control; }
};

}  // namespace lfx
