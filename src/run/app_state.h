// The state one program run shares between its parts, and the services it works through.
#pragma once
#include <string>
#include <vector>

#include "gxt/dump_text.h"
#include "gxt/game_limits.h"
#include "run/gxt_preload.h"

#include "skr/patch_list.h"
#include "system/run_control.h"
#include "system/side_work.h"
#include "system/system.h"
#include "store/table_store.h"

namespace lfx {

struct AppState {
  PatchList Patches;  // the list as loaded; actions prepare copies of it
  PatchList Prepared;  // the copy the current run works on, emptied when the run ends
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
  // The files a run has backed up (by FileKey), each at its first save: a later save of one
  // keeps its backup of the file before the run.
  std::vector<std::string> BackedUp;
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

struct Services {
  FileSystem& fs;
  Ui& ui;
  std::string homepage;
  RunControl& control;
  // How previews print texts; null: as gxt-dump does.
  const TextPrinter* texts = nullptr;
  // Where work may run alongside; null: nothing does.
  SideWork* side_work = nullptr;
};

struct Context {
  AppState& state;
  Services& services;
  FileSystem& fs() const { return services.fs; }
  Ui& ui() const { return services.ui; }
  RunControl& control() const { return services.control; }
};

}  // namespace lfx
