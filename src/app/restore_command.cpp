#include "app/restore_command.h"

#include "run/gxt_file.h"
#include "run/patch_run.h"
#include "run/restore.h"

namespace lfx {
namespace {

const char* Caption(BackupKind kind) {
  return kind == BackupKind::kLast ? "Restore last backup" : "Restore original text";
}

}  // namespace

bool RestoreFromMenu(Context& context, BackupKind kind) {
  Ui& ui = context.ui();
  if (!AskForGameFolder(context)) return false;
  UseGameFolder(context);
  const std::string& game_path = context.state.GamePath;
  const bool last = kind == BackupKind::kLast;
  // Every file is read and checked before the question: a refusal comes instead of it.
  RestorePlan plan;
  const Planned planned = PlanRestore(context, {}, kind, plan);
  if (planned == Planned::kRefused) return false;
  if (planned == Planned::kNothing) {
    ui.ShowBox(Owner::kMainWindow, Caption(kind),
               std::string(last ? "There is no backup to restore in\r" : "There is no original text kept in\r") +
                   ui.ShownPath(plan.folder) + "\r\rNothing was restored.",
               Icon::kWarning);
    return false;
  }
  std::string lines, files;
  for (const RestoredFile& file : plan.files) {
    lines += "\r" + PlannedLine(plan, file);
    files += "\r" + file.shown;
  }
  const std::string what = last ? "the last backup, as they were before the last run that changed them"
                                : "the original text, as they were before the first patch";
  const std::string question = "These files in\r" + ui.ShownPath(game_path + "text") + "\r" + lines + "\r\rgo back to " +
                               what + ", from\r" + ui.ShownPath(plan.folder) +
                               "\r\rThe files they replace are kept as the last backup: the next \"Restore last "
                               "backup...\" undoes this restore.\r\rRestore them?";
  if (!ui.AskYesNo(Caption(kind), question)) return false;
  if (!CarryOutRestore(context, plan)) return false;
  ui.ShowBox(Owner::kMainWindow, Caption(kind), "These files are back to " + what + ":\r" + files, Icon::kInformation);
  return true;
}

}  // namespace lfx
