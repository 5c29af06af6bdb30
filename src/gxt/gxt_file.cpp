#include "gxt/gxt_file.h"

#include <algorithm>

#include "gxt/game_limits.h"
#include "gxt/gxt_format.h"

namespace lfx {

std::string GxtPath(const std::string& game_path, const std::string& name) {
  return game_path + "text\\" + name + ".gxt";
}

std::string BackupFolder(const std::string& game_path) { return game_path + "text\\gta Lingofix Backup"; }

std::string BackupPath(const std::string& game_path, const std::string& name) {
  return BackupFolder(game_path) + "\\" + name + ".gxt";
}

std::string LockPath(const std::string& game_path) { return game_path + "text\\gta Lingofix.lock"; }

void UseGameFolder(Context& context) {
  std::string& game_path = context.state.GamePath;
  if (game_path.empty() || game_path.back() != '\\') game_path += '\\';
  context.fs().SetGameFolder(game_path);
}

std::unique_ptr<FileLock> LockGameFolder(Context& context, const std::string& stopped) {
  UseGameFolder(context);
  const std::string& game_path = context.state.GamePath;
  bool taken = false;
  std::string error;
  const std::string lock_path = LockPath(game_path);
  std::unique_ptr<FileLock> lock = context.fs().LockExclusive(lock_path, taken, error);
  if (lock) return lock;
  ShowMessage(context.ui(), taken ? "Another patch run is working on the game folder " + game_path + " (it holds " +
                                        lock_path + "). " + stopped
                                  : "Could not lock the game folder " + game_path + ":\r" + error + "\r\r" + stopped);
  return nullptr;
}

bool LoadGXT(Context& context, const std::string& name) {
  AppState& state = context.state;
  UseGameFolder(context);
  const std::string path = GxtPath(state.GamePath, name);
  if (!context.fs().IsFile(path)) {
    context.ui().ShowBox(Owner::kMainWindow, "Error", "File not accessible:\r" + path, Icon::kError);
    return false;
  }
  // The folder usually exists already, so a failure to create it is no failure by itself.
  const std::string backups = BackupFolder(state.GamePath);
  if (!state.DryRun && !context.fs().CreateFolder(backups) && !context.fs().IsDirectory(backups)) {
    ShowMessage(context.ui(), name + ".gxt\r\rCould not create the backup folder " + backups +
                                  " (is the text folder read-only?)");
    return false;
  }
  std::string error;
  // The player's only copy of the game's text is never changed without a backup. A run that
  // comes back to a file it has patched already keeps the backup of the original. A save
  // replaces the file whole and never writes into it, so the backup may be the original file
  // itself under a second name where the system allows.
  const std::string key = context.fs().FileKey(path);
  std::vector<std::string>& backed_up = state.BackedUp;
  if (!state.DryRun && std::find(backed_up.begin(), backed_up.end(), key) == backed_up.end()) {
    if (!context.fs().KeepReplacing(path, BackupPath(state.GamePath, name), error)) {
      ShowMessage(context.ui(), name + ".gxt\r\rCould not make the backup copy " +
                                    BackupPath(state.GamePath, name) + ":\r" + error);
      return false;
    }
    backed_up.push_back(key);
  }

  SharedBytes bytes;
  if (!context.fs().ReadSharedUpTo(path, kMaxFileBytes, bytes, error)) {
    ShowMessage(context.ui(), name + ".gxt\r\rCould not read the file:\r" + error);
    return false;
  }
  // The store reads its texts from the file's bytes in place.
  const int64_t size = static_cast<int64_t>(bytes->size());
  GxtReadResult result = ReadGxt(bytes, state.Store);
  if (result.header_accepted) state.FileIsVC = result.is_vc;
  if (result.error == GxtError::kNone) {
    state.Loaded = LoadedShape{state.Store.TableCount(), size};
    return true;
  }
  std::string text = GxtErrorText(result, name + ".gxt");
  if (!text.empty()) ShowMessage(context.ui(), text);
  return false;
}

std::string StoppedText(const std::string& name, const char* before) {
  return "Stopped on request before " + name + ".GXT was " + before + ": it is as it was. Patch aborted!";
}

bool SaveGXT(Context& context, const std::string& name) {
  FileSystem& fs = context.fs();
  Ui& ui = context.ui();
  const std::string path = GxtPath(context.state.GamePath, name);
  auto fail = [&ui](const std::string& text) {
    ui.ShowBox(Owner::kMainWindow, "Error", text, Icon::kError);
    return false;
  };
  const std::string no_write_access = "Could not open file for write access (maybe read-only?) !";
  // Replacing by rename would get past a read-only file, so look first.
  if (fs.IsDirectory(path) || fs.IsReadOnly(path)) return fail(no_write_access + "\r\r" + path);
  // A file the game cannot read is worse than the file as it was.
  const std::string beyond = GameLimitProblem(context.state.Store, context.state.IsVC, context.state.Loaded, name + ".GXT");
  if (!beyond.empty()) return fail(beyond);

  std::string error, temporary;
  std::unique_ptr<OutputFile> file = fs.CreateTemporaryFor(path, temporary, error);
  if (!file) return fail(no_write_access + "\r\r" + path + ":\r" + error);
  auto fail_and_remove = [&](const std::string& text) {
    file.reset();
    fs.RemoveFile(temporary);
    return fail(text);
  };
  if (!WriteGxt(context.state.Store, context.state.IsVC, *file, error)) {
    return fail_and_remove(name + ".gxt\r\rCould not be saved:\r" + error);
  }
  if (!file->Commit(error)) return fail_and_remove(path + "\r\rCould not be saved:\r" + error);
  if (context.control().StopRequested()) return fail_and_remove(StoppedText(name, "replaced"));
  file.reset();
  if (!fs.Replace(temporary, path, error)) {
    return fail_and_remove(path + "\r\rCould not replace the file with its patched version:\r" + error);
  }
  return true;
}

}  // namespace lfx
