#include "run/restore.h"

#include <memory>

#include "base/ascii_case.h"
#include "gxt/game_limits.h"
#include "run/gxt_file.h"
#include "gxt/gxt_format.h"
#include "base/joined.h"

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

struct Backup {
  std::string path;
  std::string target;  // the game's file
  std::string shown;   // its name as the text folder holds it
  std::string bytes;
};

// Reads the backup `name` of `folder` and checks that it loads and suits the game.
[[gnu::noinline]] bool Gather(Context& context, const std::string& folder, const std::vector<std::string>& kept,
                              const std::string& name, Backup& backup) {
  FileSystem& fs = context.fs();
  const std::string& game = context.state.GamePath;
  const std::string file = Found(kept, name);
  backup.path = Joined({folder, "\\", file});
  std::string error;
  if (file.empty() || !fs.ReadWhole(backup.path, backup.bytes, error)) {
    return Refused(context.ui(), {"There is no backup of ", name, ".gxt in ", context.ui().ShownPath(folder), ".",
                                  error.empty() ? "" : "\r", error});
  }
  TableStore store;
  GxtReadResult read = ReadGxt(backup.bytes, store);
  if (read.error != GxtError::kNone) {
    const std::string reason = GxtErrorText(read, file);
    return Refused(context.ui(), {"The backup ", context.ui().ShownPath(backup.path), " is damaged, so nothing was restored.",
                                  reason.empty() ? "" : "\r\r", reason});
  }
  // A backup of the other game's layout would give this game a file it cannot read.
  const bool vc_game = fs.IsFile(game + "gta-vc.exe");
  if (vc_game != fs.IsFile(game + "gta3.exe") && read.is_vc != vc_game) {
    return Refused(context.ui(), {"The backup ", context.ui().ShownPath(backup.path), " is a ", GameName(read.is_vc),
                                  " file, but the game in ", context.ui().ShownPath(game), " is ", GameName(vc_game), ", so nothing was restored."});
  }
  backup.shown = Found(fs.FileNames(game + "text"), name);
  if (backup.shown.empty()) backup.shown = file;
  backup.target = Joined({game, "text\\", backup.shown});
  return true;
}

// "american.gxt: would bring back ... (1,234 bytes, 2026-12-21 09:45 UTC), 3 entries differ from the file now"
[[gnu::noinline]] std::string Preview(FileSystem& fs, Ui& ui, const Backup& backup) {
  FileStamp stamp;
  fs.StampOf(backup.path, stamp);
  std::string current, error, count;
  TableStore then, now;
  ReadGxt(backup.bytes, then);
  const char* against = " entries differ from the file now";
  if (!fs.IsFile(backup.target)) {
    against = "which the game folder does not hold now";
  } else if (!fs.ReadWhole(backup.target, current, error) || ReadGxt(current, now).error != GxtError::kNone) {
    against = "over a file that does not load now";
  } else {
    const int differ = Differing(then, now, true) + Differing(now, then, false);
    count = std::to_string(differ);
    if (differ == 1) against = " entry differs from the file now";
  }
  return Joined({backup.shown, ": would bring back ", ui.ShownPath(backup.path), " (",
                 WithThousands(static_cast<int64_t>(backup.bytes.size())), " bytes, ", DateText(stamp.written), "), ",
                 count, against});
}

// Replacing by rename would get past a read-only file, so look first.
bool Writable(Context& context, const Backup& backup) {
  if (!context.fs().IsReadOnly(backup.target)) return true;
  context.ui().ShowBox(Owner::kMainWindow, "Error",
                       Joined({"Could not open file for write access (maybe read-only?) !\r\r",
                               context.ui().ShownPath(backup.target)}),
                       Icon::kError);
  return false;
}

// The same safe save as a patch's: the whole file beside the old one, then in its place.
[[gnu::noinline]] bool Write(Context& context, const Backup& backup, BackupKind which) {
  FileSystem& fs = context.fs();
  Ui& ui = context.ui();
  const std::string& path = backup.target;
  std::string temporary, error;
  std::unique_ptr<OutputFile> file = fs.CreateTemporaryFor(path, temporary, error);
  bool restored = file != nullptr;
  if (file) {
    file->Put(backup.bytes.data(), backup.bytes.size());
    restored = file->Commit(error);
    file.reset();
    restored = restored && fs.Replace(temporary, path, error);
    if (!restored) fs.RemoveFile(temporary);
  }
  if (!restored) {
    ui.ShowBox(Owner::kMainWindow, "Error", Joined({ui.ShownPath(path), "\r\rCould not be restored:\r", error}), Icon::kError);
    return false;
  }
  ui.LogLine(Joined({"Restored ", backup.shown, which == BackupKind::kOriginal ? " (the original)" : ""}));
  return true;
}

}  // namespace

std::string KeptFolder(const std::string& game_path, BackupKind which) {
  return which == BackupKind::kOriginal ? OriginalFolder(game_path) : BackupFolder(game_path);
}

bool RestoreBackups(Context& context, const std::vector<std::string>& names, BackupKind which, bool dry_run) {
  Ui& ui = context.ui();
  const std::string missing = MissingGameFolder(context);
  if (!missing.empty()) return Refused(ui, {missing, "."});
  UseGameFolder(context);
  const std::string folder = KeptFolder(context.state.GamePath, which);
  const std::vector<std::string> kept = context.fs().FileNames(folder);

  std::vector<std::string> wanted;
  for (const std::string& name : names) {
    // A name with a folder in it could restore over a file outside the text folder.
    if (WithoutGxt(name).empty() || name.find_first_of("/\\:") != std::string::npos ||
        name.find("..") != std::string::npos) {
      return Refused(ui, {"\"", name, "\" is not the name of a GXT file: give a bare name such as american or "
                                       "american.gxt. Nothing was restored."});
    }
    wanted.push_back(WithoutGxt(name));
  }
  if (names.empty()) {
    for (const std::string& file : kept) {
      if (HasGxtExtension(file)) wanted.push_back(WithoutGxt(file));
    }
  }
  if (wanted.empty()) return Refused(ui, {"There is no backup to restore in ", ui.ShownPath(folder), "."});

  // Every backup is read and checked before the first file changes.
  std::vector<Backup> backups(wanted.size());
  for (size_t i = 0; i < wanted.size(); ++i) {
    if (!Gather(context, folder, kept, wanted[i], backups[i])) return false;
  }
  if (dry_run) {
    for (const Backup& backup : backups) ui.LogLine(Preview(context.fs(), ui, backup));
    ui.LogLine("Dry run: nothing was written.");
    return true;
  }
  std::unique_ptr<FileLock> lock = LockGameFolder(context, "Nothing was restored.");
  if (!lock) return false;
  for (const Backup& backup : backups) {
    if (!Writable(context, backup)) return false;
  }
  for (const Backup& backup : backups) {
    if (!Write(context, backup, which)) return false;
  }
  return true;
}

}  // namespace lfx
