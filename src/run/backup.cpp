#include "run/backup.h"

#include "run/gxt_file.h"
#include "base/joined.h"

namespace lfx {
namespace {

bool Fail(Context& context, const std::string& temporary, std::initializer_list<std::string_view> text) {
  context.fs().RemoveFile(temporary);
  context.ui().ShowBox(Owner::kMainWindow, "Error", Joined(text), Icon::kError);
  return false;
}

}  // namespace

bool ReplaceAfterBackup(Context& context, const std::string& name, const std::string& temporary) {
  AppState& state = context.state;
  FileSystem& fs = context.fs();
  const std::string path = GxtPath(state.GamePath, name);
  auto fail = [&](std::initializer_list<std::string_view> text) { return Fail(context, temporary, text); };
  // A file that another program rewrote meanwhile may not even match what this run read
  // from it (a mapped file changes under the reader): its bytes stay as that program left them.
  FileStamp now;
  if (!fs.StampOf(path, now) || now != state.LoadedStamp) {
    return fail({context.ui().ShownPath(path), "\r\rAnother program changed the file while this run worked on it, so it was not "
                              "replaced. Run again once the other program is done."});
  }
  std::string error, backup, original;
  const std::string key = fs.FileKey(path);
  bool kept_already = false;
  for (const std::string& done : state.BackedUp) kept_already = kept_already || done == key;
  if (!kept_already) {
    const std::string folder = BackupFolder(state.GamePath);
    const std::string originals = OriginalFolder(state.GamePath);
    backup = Joined({folder, "\\", name, ".gxt"});
    // The first backup of a file is the game's text as the player had it before this
    // program: kept for good.
    original = Joined({originals, "\\", name, ".gxt"});
    if (fs.IsFile(backup) || fs.IsFile(original)) original.clear();
    // The folders usually exist already, so a failure to create one is no failure by itself.
    const std::string* missing = nullptr;
    if (!fs.CreateFolder(folder) && !fs.IsDirectory(folder)) {
      missing = &folder;
    } else if (!original.empty() && !fs.CreateFolder(originals) && !fs.IsDirectory(originals)) {
      missing = &originals;
    }
    if (missing) {
      return fail({name, ".gxt\r\rCould not create the backup folder ", context.ui().ShownPath(*missing), " (is the text folder read-only?)"});
    }
    if (!fs.KeepReplacing(path, backup, original, error)) {
      return fail({name, ".gxt\r\rCould not make the backup copy ", context.ui().ShownPath(backup), ":\r", error});
    }
    state.BackedUp.push_back(key);
  }
  if (fs.Replace(temporary, path, error)) return true;
  // The file stays, so a backup that is a second name of it must become a copy: a program
  // that writes the file in place would change the backup too.
  if (fs.IsFile(temporary)) {
    const std::string* kept[] = {&backup, &original};
    for (const std::string* copy : kept) {
      std::string ignored;
      if (!copy->empty() && !fs.CopyReplacing(path, *copy, ignored)) fs.RemoveFile(*copy);
    }
  }
  return fail({context.ui().ShownPath(path), "\r\rCould not replace the file with its patched version:\r", error});
}

}  // namespace lfx
