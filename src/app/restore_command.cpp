/*
 * Brings kept game texts back at the user's request. The game folder is settled first, since the
 * folder of kept files is derived from it. The names found there then serve the question, the
 * restore and the closing message alike, so the user agrees to the same list that is handed on.
 */
#include "app/restore_command.h"

#include "run/gxt_file.h"
#include "run/patch_run.h"
#include "run/restore.h"

namespace lfx {
namespace {

const char* Caption(BackupKind kind) {
  return kind == BackupKind::kLast ? "Restore last backup" : "Restore original text";
}

// The names (without ".gxt") that a restore of `kind` brings back.
std::vector<std::string> Restorable(Context& context, BackupKind kind) {
  std::vector<std::string> names;
  for (const std::string& file : context.fs().FileNames(KeptFolder(context.state.GamePath, kind))) {
    // Cuts the four characters of the extension, so american.gxt gives american; other files are
    // passed over.
    if (HasGxtExtension(file)) names.push_back(file.substr(0, file.size() - 4));
  }
  return names;
}

}  // namespace

bool RestoreFromMenu(Context& context, BackupKind kind) {
  Ui& ui = context.ui();
  if (!AskForGameFolder(context)) return false;
  UseGameFolder(context);
  const std::string& game_path = context.state.GamePath;
  const std::string source = KeptFolder(game_path, kind);
  const bool last = kind == BackupKind::kLast;
  const std::vector<std::string> names = Restorable(context, kind);
  if (names.empty()) {
    ui.ShowBox(Owner::kMainWindow, Caption(kind),
               std::string(last ? "There is no backup to restore in\r" : "There is no original text kept in\r") +
                   source + "\r\rNothing was restored.",
               Icon::kWarning);
    return false;
  }
  std::string files;
  // Each name brings its own line break in front, which leaves a blank line between the folder and
  // the first file.
  for (const std::string& name : names) files += "\r" + name + ".gxt";
  const std::string what = last ? "the last backup, as they were before the last patch that changed them"
                                : "the original text, as they were before the first patch";
  // "text" is joined on directly, so the game path has to end with its separator.
  const std::string question = "These files in\r" + game_path + "text\r" + files + "\r\rgo back to " + what +
                               ", from\r" + source + "\r\rRestore them?";
  if (!ui.AskYesNo(Caption(kind), question)) return false;
  if (!RestoreBackups(context, names, kind, false)) return false;
  ui.ShowBox(Owner::kMainWindow, Caption(kind), "These files are back to " + what + ":\r" + files,
             Icon::kInformation);
  return true;
}

}  // namespace lfx
