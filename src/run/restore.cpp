#include "run/restore.h"

#include <memory>

#include "base/ascii_case.h"
#include "base/content_hash.h"
#include "base/joined.h"
#include "gxt/game_limits.h"
#include "gxt/gxt_format.h"
#include "run/backup.h"
#include "run/gxt_file.h"
#include "run/run_record.h"

namespace lfx {
namespace {

std::string WithoutGxt(const std::string& name) {
  return HasGxtExtension(name) ? name.substr(0, name.size() - 4) : name;
}

// The file of `files` that is `name`.gxt in any case, as the folder holds it; empty when none.
std::string Found(const std::vector<std::string>& files, const std::string& name) {
  for (const std::string& file : files) {
    if (HasGxtExtension(file) && SameIgnoringCase(WithoutGxt(file), name)) return file;
  }
  return std::string();
}

// Writes `value` into the `count` characters that end at `end`.
void Digits(char* end, uint32_t value, int count) {
  for (; count > 0; --count, value /= 10) *--end = static_cast<char>('0' + value % 10);
}

// "2026-12-21 09:45 UTC"; a time before 1970 shows as 1970.
[[gnu::noinline]] std::string DateText(int64_t nanoseconds) {
  const int64_t seconds = nanoseconds < 0 ? 0 : nanoseconds / 1000000000;
  const uint32_t rest = static_cast<uint32_t>(seconds % 86400);
  // Days since 1970 to the civil calendar, in eras of 400 years that begin on 1 March.
  const uint32_t days = static_cast<uint32_t>(seconds / 86400) + 719468;
  const uint32_t era = days / 146097, of_era = days - era * 146097;
  const uint32_t year_of_era = (of_era - of_era / 1460 + of_era / 36524 - of_era / 146096) / 365;
  const uint32_t of_year = of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const uint32_t shifted_month = (5 * of_year + 2) / 153;
  const uint32_t month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
  char text[] = "0000-00-00 00:00 UTC";
  Digits(text + 4, year_of_era + era * 400 + (month <= 2 ? 1 : 0), 4);
  Digits(text + 7, month, 2);
  Digits(text + 10, of_year - (153 * shifted_month + 2) / 5 + 1, 2);
  Digits(text + 13, rest / 3600, 2);
  Digits(text + 16, rest / 60 % 60, 2);
  return text;
}

// Entries of `a` that `b` lacks or holds with another text; only the first table of a name
// and the first entry of a key count, as the games read them.
int Differing(const TableStore& a, const TableStore& b, bool texts) {
  int count = 0;
  for (int t = 0; t < a.TableCount(); ++t) {
    const TTable& table = a.Table(t);
    if (a.FindTable(table.Name) != t) continue;
    const int other = b.FindTable(table.Name);
    for (int j = 1; j <= table.Count; ++j) {
      const TData& entry = table.Entries[j];
      if (a.FindEntry(t, entry.Key()) != j) continue;
      const int found = other < 0 ? 0 : b.FindEntry(other, entry.Key());
      if (found == 0 || (texts && !SameText(b.Table(other).Entries[found].Value(), entry.Value()))) ++count;
    }
  }
  return count;
}

const char* GameName(bool vc) { return vc ? "gta vice city" : "gta 3"; }

bool Refused(Ui& ui, std::initializer_list<std::string_view> parts) {
  ShowErrorBox(ui, Joined(parts));
  return false;
}

// The game in the folder: 1 vice city, 0 gta 3, -1 not known (neither program, or both).
int GameInFolder(FileSystem& fs, const std::string& game) {
  const bool vc = fs.IsFile(game + "gta-vc.exe");
  return vc == fs.IsFile(game + "gta3.exe") ? -1 : vc ? 1 : 0;
}

// The run a backup undoes, from the record beside it when that describes these very bytes.
bool RecordOf(FileSystem& fs, const std::string& backup, const SharedBytes& bytes, RunRecord& record) {
  std::string text, error;
  return fs.ReadWholeUpTo(RunRecordPath(backup), 256, text, error) && ParseRunRecord(text, record) &&
         record.size == static_cast<int64_t>(bytes->size()) && record.hash == HashPassing(bytes);
}

// Reads the source `file` of `folder` into `restored`; false after the message when there is none.
bool ReadSource(Context& context, const std::string& folder, const std::string& file, const std::string& name,
                RestoredFile& restored) {
  FileSystem& fs = context.fs();
  restored.source = Joined({folder, "\\", file});
  std::string error;
  if (file.empty() || !fs.StampOf(restored.source, restored.source_stamp) ||
      !fs.ReadSharedUpTo(restored.source, kMaxFileBytes, restored.bytes, error)) {
    return Refused(context.ui(), {"There is no backup of ", name, ".gxt in ", context.ui().ShownPath(folder), ".",
                                  error.empty() ? "" : "\r", error});
  }
  restored.time = restored.source_stamp.written;
  return true;
}

// The file read into `store` to count its entries, or only checked (a large file is then
// read where it lies, without keeping its entries).
GxtReadResult ReadOrCheck(Context& context, const SharedBytes& bytes, TableStore& store, bool count) {
  return count ? ReadGxt(bytes, store) : CheckGxt(bytes, context.services.side_work);
}

// Checks that the source loads and suits the game, and looks at the game's file it replaces;
// with `count`, how many entries change back.
[[gnu::noinline]] bool Check(Context& context, const std::string& name, RestoredFile& restored, bool count) {
  FileSystem& fs = context.fs();
  Ui& ui = context.ui();
  const std::string& game = context.state.GamePath;
  TableStore then;
  const GxtReadResult read = ReadOrCheck(context, restored.bytes, then, count);
  if (read.error != GxtError::kNone) {
    const std::string reason = GxtErrorText(read, restored.source.substr(restored.source.rfind('\\') + 1));
    return Refused(ui, {"The backup ", ui.ShownPath(restored.source), " is damaged, so nothing was restored.",
                        reason.empty() ? "" : "\r\r", reason});
  }
  // A backup of the other game's layout would give this game a file it cannot read.
  const int vc_game = GameInFolder(fs, game);
  if (vc_game >= 0 && read.is_vc != (vc_game == 1)) {
    return Refused(ui, {"The backup ", ui.ShownPath(restored.source), " is a ", GameName(read.is_vc),
                        " file, but the game in ", ui.ShownPath(game), " is ", GameName(vc_game == 1),
                        ", so nothing was restored."});
  }
  restored.shown = Found(fs.FileNames(game + "text"), name);
  if (restored.shown.empty()) restored.shown = restored.source.substr(restored.source.rfind('\\') + 1);
  restored.target = Joined({game, "text\\", restored.shown});
  restored.live = fs.IsFile(restored.target);
  SharedBytes current;
  std::string error;
  TableStore now;
  if (restored.live && fs.StampOf(restored.target, restored.live_stamp) &&
      fs.ReadSharedUpTo(restored.target, kMaxFileBytes, current, error)) {
#if !defined(LFX_ONE_THREAD)
    // Its fingerprint, which the file's backup must match, is taken on a helper meanwhile.
    std::unique_ptr<FingerprintAhead> hash;
    SideWork* side = context.services.side_work;
    if (HelpersOf(side) > 0) hash = std::make_unique<FingerprintAhead>(*side, current);
#endif
    const GxtReadResult loaded = ReadOrCheck(context, current, now, count);
    restored.live_loads = loaded.error == GxtError::kNone && loaded.is_vc == read.is_vc;
    if (restored.live_loads) {
      if (count) restored.differ = Differing(then, now, true) + Differing(now, then, false);
#if !defined(LFX_ONE_THREAD)
      restored.live_hash = hash ? hash->Value() : HashPassing(current);
#else
      restored.live_hash = HashPassing(current);
#endif
    }
  }
  return true;
}

// "american.gxt: would bring back ... (1,234 bytes, 2026-12-21 09:45 UTC), 3 entries differ from the file now"
[[gnu::noinline]] std::string Preview(Ui& ui, const RestoredFile& file) {
  const char* against = file.differ == 1 ? " entry differs from the file now" : " entries differ from the file now";
  if (!file.live) against = "which the game folder does not hold now";
  if (file.live && !file.live_loads) against = "over a file that does not load now";
  return Joined({file.shown, ": would bring back ", ui.ShownPath(file.source), " (",
                 WithThousands(static_cast<int64_t>(file.bytes->size())), " bytes, ", DateText(file.time), "), ",
                 file.live_loads ? std::to_string(file.differ) : "", against});
}

// Replacing by rename would get past a read-only file, so look first.
bool Writable(Context& context, const RestoredFile& file) {
  if (!context.fs().IsReadOnly(file.target)) return true;
  context.ui().ShowBox(Owner::kMainWindow, "Error",
                       context.ui().NotWritableText(context.ui().ShownPath(file.target)),
                       Icon::kError);
  return false;
}

// The same safe save as a patch's: the whole file beside the old one, then in its place, the
// old one kept as the backup first when it loads.
[[gnu::noinline]] bool Write(Context& context, const RestoredFile& file, BackupKind which) {
  FileSystem& fs = context.fs();
  Ui& ui = context.ui();
  AppState& state = context.state;
  // The copies that keep the file replaced are made alongside the backup's way back, and go
  // on every way out that does not take them.
  struct DropCopies {
    AppState& state;
    ~DropCopies() { DropBackupAhead(state); }
  } drop_copies{state};
  if (file.live_loads) {
    state.LoadedStamp = file.live_stamp;
    LoadedFingerprint(state);  // a load's, ended
    state.LoadedHash = file.live_hash;
    StartBackupAhead(context, WithoutGxt(file.shown));
  }
  std::string temporary, error;
  std::unique_ptr<OutputFile> out = fs.CreateTemporaryFor(file.target, temporary, error);
  bool written = out != nullptr;
  if (out) {
    out->PutAll(*file.bytes);
    written = out->Commit(error);
    out.reset();
    // The copy is of the source as checked only while nobody has written it since.
    FileStamp now;
    if (written && !(fs.StampOf(file.source, now) && now == file.source_stamp)) {
      error = "The backup changed while it was restored";
      written = false;
    }
    if (!written) fs.RemoveFile(temporary);
  }
  if (!written) {
    ui.ShowBox(Owner::kMainWindow, "Error", Joined({ui.ShownPath(file.target), "\r\rCould not be restored:\r", error}),
               Icon::kError);
    return false;
  }
  if (file.live_loads) {
    // The file replaced is kept as a run's would be: the restore can be undone in turn.
    if (!ReplaceAfterBackup(context, WithoutGxt(file.shown), temporary)) return false;
  } else if (!PutInPlaceTold(context, temporary, file.target, "restored")) {
    return false;
  }
  ui.LogLine(Joined({"Restored ", file.shown, which == BackupKind::kOriginal ? " (the original)" : ""}));
  return true;
}

}  // namespace

std::string KeptFolder(const std::string& game_path, BackupKind which) {
  return which == BackupKind::kOriginal ? OriginalFolder(game_path) : BackupFolder(game_path);
}

Planned PlanRestore(Context& context, const std::vector<std::string>& names, BackupKind which, RestorePlan& plan,
                    bool count_changes) {
  Ui& ui = context.ui();
  FileSystem& fs = context.fs();
  const std::string missing = MissingGameFolder(context);
  if (!missing.empty()) return Refused(ui, {missing, "."}), Planned::kRefused;
  UseGameFolder(context);
  plan.which = which;
  plan.folder = KeptFolder(context.state.GamePath, which);
  const std::vector<std::string> kept = fs.FileNames(plan.folder);

  std::vector<std::string> wanted;
  for (const std::string& name : names) {
    // A name with a folder in it could restore over a file outside the text folder.
    if (WithoutGxt(name).empty() || name.find_first_of("/\\:") != std::string::npos ||
        name.find("..") != std::string::npos) {
      Refused(ui, {"\"", name, "\" is not the name of a GXT file: give a bare name such as american or "
                               "american.gxt. Nothing was restored."});
      return Planned::kRefused;
    }
    wanted.push_back(WithoutGxt(name));
  }
  if (names.empty()) {
    for (const std::string& file : kept) {
      if (HasGxtExtension(file)) wanted.push_back(WithoutGxt(file));
    }
  }
  if (wanted.empty()) return Planned::kNothing;

  // Every source is read first; the records of runs tell which files the last run changed.
  bool any_record = false;
  plan.files.resize(wanted.size());
  for (size_t i = 0; i < wanted.size(); ++i) {
    const std::string& name = wanted[i];
    RestoredFile& file = plan.files[i];
    file.shown = name;  // until Check finds the game's file
    if (!ReadSource(context, plan.folder, Found(kept, name), name, file)) return Planned::kRefused;
    RunRecord record;
    if (which == BackupKind::kLast && RecordOf(fs, file.source, file.bytes, record)) {
      file.time = record.time;
      file.recorded = any_record = true;
      if (record.time > plan.latest) plan.latest = record.time;
    }
  }
  // Without names, the last run: the files whose record is the latest. Backups without a
  // record (kept by an earlier version) all count as its when none has one.
  if (names.empty() && which == BackupKind::kLast && any_record) {
    size_t last = 0;
    for (RestoredFile& file : plan.files) {
      if (file.recorded && file.time == plan.latest) std::swap(plan.files[last++], file);
    }
    plan.files.resize(last);
  }
  for (RestoredFile& file : plan.files) {
    if (!Check(context, file.shown, file, count_changes)) return Planned::kRefused;
  }
  return Planned::kYes;
}

std::string PlannedLine(const RestorePlan& plan, const RestoredFile& file) {
  const std::string when = plan.which == BackupKind::kOriginal ? "the original, kept " + DateText(file.time)
                           : file.recorded                     ? "the run of " + DateText(file.time)
                                                               : "a run before " + DateText(file.time);
  std::string change;
  if (!file.live) {
    change = "the game folder does not hold it now";
  } else if (!file.live_loads) {
    change = "it does not load now";
  } else {
    change = file.differ == 1 ? "1 entry changes back" : std::to_string(file.differ) + " entries change back";
  }
  return Joined({file.shown, ": ", when, ", ", change});
}

bool CarryOutRestore(Context& context, const RestorePlan& plan) {
  std::unique_ptr<FileLock> lock = LockGameFolder(context, "Nothing was restored.");
  if (!lock) return false;
  for (const RestoredFile& file : plan.files) {
    if (!Writable(context, file)) return false;
  }
  // A restore is a run: the backups it keeps are of a run later than any recorded.
  AppState& state = context.state;
  state.BackedUp.clear();
  state.RunTime = TimeNow(context);
  if (state.RunTime <= plan.latest) state.RunTime = plan.latest + 1;
  for (const RestoredFile& file : plan.files) {
    if (!Write(context, file, plan.which)) return false;
  }
  return true;
}

bool RestoreBackups(Context& context, const std::vector<std::string>& names, BackupKind which, bool dry_run) {
  Ui& ui = context.ui();
  RestorePlan plan;
  // Only a dry run says how many entries change back: a restore checks the files alone.
  const Planned planned = PlanRestore(context, names, which, plan, dry_run);
  if (planned == Planned::kRefused) return false;
  if (planned == Planned::kNothing) return Refused(ui, {"There is no backup to restore in ", ui.ShownPath(plan.folder), "."});
  if (dry_run) {
    for (const RestoredFile& file : plan.files) ui.LogLine(Preview(ui, file));
    ui.LogLine("Dry run: nothing was written.");
    return true;
  }
  return CarryOutRestore(context, plan);
}

}  // namespace lfx
