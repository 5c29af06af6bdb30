#include "run/patch_run.h"

#include "base/joined.h"

#include "gxt/game_limits.h"
#include "run/backup.h"
#include "run/gxt_file.h"
#include "run/apply_header.h"
#include "run/apply_together.h"
#include "run/entry_applier.h"
#include "skr/entry_line.h"
#include "run/list_check.h"
#include "run/list_warnings.h"
#include "store/byte_order.h"

namespace lfx {
namespace {

// The lock is taken before the first backup and held until the last save.
bool LockGameFolderOnce(Context& context, std::unique_ptr<FileLock>& lock) {
  if (lock || context.state.DryRun) return true;  // a preview writes nothing, a lock file neither
  UseGameFolder(context);
  // Without a text folder there is nothing to patch; the load says so.
  if (!context.fs().IsDirectory(context.state.GamePath + "text")) return true;
  lock = LockGameFolder(context, "Patch aborted!");
  return lock != nullptr;
}

// A progress line of the log; a quiet run shows none.
void Progress(Context& context, const std::string& line) {
  if (!context.state.Quiet) context.ui().LogLine(line);
}

bool Save(Context& context, const std::string& loaded) {
  context.control().Doing("save " + loaded + ".GXT");
  if (context.state.DryRun) return context.services.dry_run->save(context, loaded);
  Progress(context, "Saving " + loaded + ".GXT ...");
  return SaveGXT(context, loaded);
}

// The user asked the run to end: `name` is as it was, and so are the files after it.
bool Stopped(Context& context, const std::string& name, const char* before) {
  if (!context.control().StopRequested()) return false;
  context.ui().ShowBox(Owner::kNone, "Stopped", StoppedText(name, before), Icon::kWarning);
  return true;
}

// A table of many thousand lines takes a while: the run also asks between these many.
constexpr uint32_t kLinesBetweenStopChecks = 1u << 16;

// A standalone patcher's list has no name and gave no warnings before the run: its player
// still learns of a text the game cuts.
[[gnu::cold]] void WarnOfLongText(Context& context, std::string_view file, std::string_view table, std::string_view key,
                                   size_t length) {
  if (!context.state.ListName.empty()) return;
  context.ui().LogWarning("warning: the text of " + std::string(file) + "." + std::string(table) + "." + std::string(key) +
                " has " + std::to_string(length) + " characters; the games show at most 255");
}

// Tells, of tables applied together, what the walk in order tells on its way through their
// lines, and ends where it would have ended.
bool TellTables(Context& context, const std::string& loaded, LineViews lines, std::vector<TableRun>& tables) {
  Ui& ui = context.ui();
  for (TableRun& run : tables) {
    if (run.table < 0) {
      // The first table with no room: no line of it was applied, and none was forgotten.
      if (Stopped(context, loaded, "saved")) return false;
      Progress(context, "Patching table " + std::string(run.name));
      const EntryLine entry = SplitEntryLine(lines[run.begin]);
      if (entry.text.size() > kMaxShownText) WarnOfLongText(context, loaded, run.name, entry.key, entry.text.size());
      ShowMessage(ui, TooManyTablesText(loaded));
      return false;
    }
    const size_t end = run.full_at != TableRun::kNone ? run.full_at + 1 : run.end;
    auto long_text = run.long_texts.begin();
    for (size_t at = run.begin; at < end; at += kLinesBetweenStopChecks) {
      if (Stopped(context, loaded, "saved")) return false;
      if (at == run.begin) Progress(context, "Patching table " + std::string(run.name));
      for (; long_text != run.long_texts.end() && long_text->line - at < kLinesBetweenStopChecks; ++long_text) {
        WarnOfLongText(context, loaded, run.name, long_text->key, long_text->length);
      }
    }
    if (run.full_at != TableRun::kNone) {
      ShowMessage(ui, TooManyEntriesText(loaded, run.name));
      return false;
    }
    auto& changes = context.state.Preview.changes;
    changes.insert(changes.end(), run.changes.begin(), run.changes.end());
  }
  return true;
}

}  // namespace

bool AskForGameFolder(Context& context) {
  AppState& state = context.state;
  for (;;) {
    state.GamePath.clear();
    std::string folder;
    bool confirmed = context.ui().SelectGameFolder("Please select gta home directory", folder);
    state.GamePath = confirmed ? folder : std::string();
    if (!confirmed) return false;
    context.fs().SetGameFolder(state.GamePath);
    if (context.fs().IsFile(state.GamePath + "\\gta-vc.exe") || context.fs().IsFile(state.GamePath + "\\gta3.exe")) {
      return true;
    }
    context.ui().NotAGameFolder(state.GamePath);
  }
}

std::string SuccessText(const Context& context) {
  // A run whose files all held the list's texts already has updated nothing.
  return Joined({context.state.FilesWritten > 0
                     ? "Your gta language files have been updated by gta Skrivo.\r\r"
                     : "Your gta language files hold these texts already: nothing was changed.\r\r",
                 context.services.homepage});
}

RunEnd RunPatch(Context& context) {
  AppState& state = context.state;
  Ui& ui = context.ui();
  // A file read ahead that the run did not load is of no use after it, and neither is the
  // list, whose walk may have let the memory of its views go.
  struct EndOfRun {
    AppState& state;
    ~EndOfRun() {
      DropBackupAhead(state);
      LoadedFingerprint(state);  // its helper ends with the run
      state.Preloaded.reset();
      state.Prepared.Release();
    }
  } end_of_run{state};
  if (state.Prepared.Count() == 0) {
    ShowMessage(ui, "The list holds no entries");
    return RunEnd::kFailed;
  }
  ListTables found;
  if (!CheckPatchList(context, state.Prepared, &found)) return RunEnd::kFailed;
  state.BackedUp.clear();
  state.FilesWritten = 0;
  state.RunTime = 0;

  if (state.AskPath && !AskForGameFolder(context)) {
    ui.ShowBox(Owner::kNone, "User aborted", "gta Lingofix will now abort!", Icon::kWarning);
    if (state.CloseWhenDone) ui.CloseMainWindow();
    return RunEnd::kCancelled;
  }
  const std::string missing = MissingGameFolder(context);
  if (!missing.empty()) {
    ui.ShowBox(Owner::kMainWindow, "Error", missing + (missing.back() == '?' ? " Patch aborted!" : ". Patch aborted!"),
               Icon::kError);
    return RunEnd::kFailed;
  }

  std::unique_ptr<FileLock> lock;
  CarriedFields fields;
  EntryApplier applier(context);
  std::string loaded, logged_table;
  uint32_t lines_since_check = 0;
  const std::vector<SharedBytes> buffers = state.Prepared.Buffers();
  int walked = 0;
  const LineViews views = state.Prepared.Views();
  for (std::string_view line : views) {
    // The views behind the walk are not read again: their memory goes to the tables.
    if ((++walked & (kLinesBetweenStopChecks - 1)) == 0) state.Prepared.ForgetLines(0, walked - 1);
    EntryLine entry = SplitEntryLine(line);
    if (!fields.Take(entry)) continue;

    if (!SameName(fields.file, loaded)) {
      if (!loaded.empty() && !Save(context, loaded)) return RunEnd::kFailed;
      loaded.assign(fields.file.data(), fields.file.size());
      if (Stopped(context, loaded, "loaded")) return RunEnd::kFailed;
      if (!LockGameFolderOnce(context, lock)) return RunEnd::kFailed;
      Progress(context, "Loading " + loaded + ".GXT ...");
      context.control().Doing("load and patch " + loaded + ".GXT");
      if (!LoadGXT(context, loaded)) {
        ShowMessage(ui, "An error occured while processing " + loaded + ".GXT . Patch aborted!");
        return RunEnd::kFailed;
      }
      for (const auto& buffer : buffers) state.Store.Retain(buffer);
      applier.Forget();
      if (state.IsVC != state.FileIsVC) {
        ShowMessage(ui, ui.WrongGameText(loaded, state.FileIsVC));
        return RunEnd::kFailed;
      }
      std::vector<TableRun> together;
      if (ApplyTablesTogether(context, state.Prepared, found, loaded, together)) {
        if (!TellTables(context, loaded, views, together)) return RunEnd::kFailed;
        break;
      }
    }
    if (!SameName(fields.table, logged_table) || ++lines_since_check == kLinesBetweenStopChecks) {
      lines_since_check = 0;
      if (Stopped(context, loaded, "saved")) return RunEnd::kFailed;
    }
    if (!SameName(fields.table, logged_table)) {
      logged_table.assign(fields.table.data(), fields.table.size());
      Progress(context, "Patching table " + logged_table);
    }
    if (entry.text.size() > kMaxShownText) WarnOfLongText(context, fields.file, fields.table, fields.key, entry.text.size());
    if (!applier.Apply(fields, entry.text)) return RunEnd::kFailed;
  }

  // The store holds the texts it took from the list; the lines themselves are done with, and
  // the last save has their memory.
  state.Prepared.Release();
  if (!loaded.empty() && !Save(context, loaded)) return RunEnd::kFailed;
  // The closing box leaves the window usable, and a next run from it must find the lock free.
  lock.reset();
  if (state.DryRun) {
    ui.LogLine(context.services.dry_run->summary(state));
    ui.LogLine("Dry run: nothing was written.");
    return RunEnd::kCompleted;
  }
  Progress(context, "Finished.");
  if (!state.Quiet) ui.ShowBox(Owner::kNone, "Operation successful", SuccessText(context), Icon::kInformation);
  if (state.CloseWhenDone) ui.CloseMainWindow();
  return RunEnd::kCompleted;
}

RunEnd cmdPatchClick(Context& context) {
  AppState& state = context.state;
  WarnOfList(context, state.Patches);
  // A copy, so the loaded list stays as it was for the next action.
  state.Prepared = state.Patches;
  for (const char* option : {"ASK=1", "PATH=.", "QUIET=0"}) {
    Status inserted = state.Prepared.Insert(2, option);
    if (!inserted.ok()) {
      ShowErrorBox(context.ui(), inserted.message());
      return RunEnd::kFailed;
    }
  }
  // The window's choices win over the list's own option lines.
  GivenOptions given;
  given.count = 3;
  Status prepared = ApplyHeader(context, state.Prepared, given);
  if (!prepared.ok()) {
    if (prepared.needs_report()) ShowErrorBox(context.ui(), prepared.message());
    return RunEnd::kFailed;
  }
  return RunPatch(context);
}

}  // namespace lfx
