/*
 * Puts backup files back over the game's GXT files in two passes. The first reads each wanted
 * backup into memory and parses it, and one that can't be read or parsed ends the run before a
 * game file is touched. The second, under the game folder's lock, writes those same bytes to a
 * temporary file and swaps it in for the target. A failure in the second pass stops there, and
 * files already replaced stay replaced.
 */
#include "patch/restore.h"

#include <memory>

#include "gxt/gxt_file.h"
#include "gxt/gxt_format.h"

namespace lfx {
namespace {

// Only ASCII capitals in the last four characters are folded, so "AMERICAN.GXT" matches whatever
// the locale.
bool EndsWithGxt(const std::string& name) {
  if (name.size() < 4) return false;
  std::string end = name.substr(name.size() - 4);
  for (char& c : end) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return end == ".gxt";
}

struct Backup {
  std::string name;  // without ".gxt"
  std::string bytes;
};

}  // namespace

bool RestoreBackups(Context& context, const std::vector<std::string>& names) {
  AppState& state = context.state;
  FileSystem& fs = context.fs();
  Ui& ui = context.ui();
  const std::string missing = MissingGameFolder(context);
  if (!missing.empty()) {
    ShowErrorBox(ui, missing + ".");
    return false;
  }
  const std::string folder = BackupFolder(state.GamePath);
  const std::string shown_folder = ui.ShownPath(folder);

  std::vector<std::string> wanted = names;
  // An empty request means every backup in the folder; cutting four characters turns
  // "american.gxt" into "american", the form callers pass.
  if (wanted.empty()) {
    for (const std::string& file : fs.FileNames(folder)) {
      if (EndsWithGxt(file)) wanted.push_back(file.substr(0, file.size() - 4));
    }
  }
  if (wanted.empty()) {
    ShowErrorBox(ui, "There is no backup to restore in " + shown_folder + ".");
    return false;
  }

  // Every backup is read and checked before the first file changes.
  std::vector<Backup> backups;
  for (const std::string& name : wanted) {
    const std::string path = BackupPath(state.GamePath, name);
    Backup backup{name, std::string()};
    std::string error;
    if (!fs.IsFile(path) || !fs.ReadWhole(path, backup.bytes, error)) {
      ShowErrorBox(ui, "There is no backup of " + name + ".gxt in " + shown_folder + "." + (error.empty() ? "" : "\r" + error));
      return false;
    }
    // The parsed store is only a check and is dropped after each round; what gets written later is
    // the raw bytes.
    TableStore store;
    GxtReadResult read = ReadGxt(backup.bytes, store);
    if (read.error != GxtError::kNone) {
      std::string reason = GxtErrorText(read, name + ".gxt");
      ShowErrorBox(ui, "The backup " + ui.ShownPath(path) + " is damaged, so nothing was restored." +
                           (reason.empty() ? "" : "\r\r" + reason));
      return false;
    }
    backups.push_back(std::move(backup));
  }

  // Held until the function returns, so it covers every replacement below.
  std::unique_ptr<FileLock> lock = LockGameFolder(context, "Nothing was restored.");
  if (!lock) return false;
  std::string error;
  for (const Backup& backup : backups) {
    const std::string path = GxtPath(state.GamePath, backup.name);
    if (fs.IsReadOnly(path)) {
      ui.ShowBox(Owner::kMainWindow, "Error",
                 "Could not open file for write access (maybe read-only?) !\r\r" + ui.ShownPath(path), Icon::kError);
      return false;
    }
    std::string temporary;
    std::unique_ptr<OutputFile> file = fs.CreateTemporaryFor(path, temporary, error);
    bool restored = file != nullptr;
    if (file) {
      file->Put(backup.bytes.data(), backup.bytes.size());
      restored = file->Commit(error);
      // The output object must be gone before its file is moved over the target.
      file.reset();
      // A failed commit skips the replacement, and the temporary file is then removed.
      restored = restored && fs.Replace(temporary, path, error);
      if (!restored) fs.RemoveFile(temporary);
    }
    if (!restored) {
      ui.ShowBox(Owner::kMainWindow, "Error", ui.ShownPath(path) + "\r\rCould not be restored:\r" + error,
                 Icon::kError);
      return false;
    }
    ui.LogLine("Restored " + backup.name + ".gxt");
  }
  return true;
}

}  // namespace lfx
