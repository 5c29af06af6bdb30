#include "app/startup.h"

#include "run/apply_header.h"
#include "run/list_warnings.h"
#include "run/patch_run.h"
#include "skr/version_line.h"

namespace lfx {
namespace {

StartupResult Refuse(Context& context, StartupResult result, const std::string& text) {
  context.ui().ShowBox(Owner::kNone, "Error", text, Icon::kError);
  context.ui().TerminateWithoutWindow();
  result.ok = false;
  return result;
}

StartupResult FailWithErrorBox(Context& context, StartupResult result, const std::string& text) {
  ShowErrorBox(context.ui(), text);
  context.ui().TerminateWithoutWindow();
  result.ok = false;
  return result;
}

}  // namespace

StartupResult FormCreate(Context& context, const std::vector<std::string>& arguments, const std::string& exe_path,
                         PlainProgram plain) {
  AppState& state = context.state;
  FileSystem& fs = context.fs();
  StartupResult result;

  CommandLine command_line = ParseCommandLine(arguments);
  state.UsingFileParam = command_line.has_file;
  std::string exe;
  std::string error;
  if (!fs.ReadWholeUpTo(exe_path, plain.size + kMaxListBytes, exe, error)) {
    return FailWithErrorBox(context, result, "Could not read the program file " + exe_path + ":\r" + error);
  }
  const int64_t exe_length = static_cast<int64_t>(exe.size());
  result.face = ChooseFace(command_line.has_file, exe_length, plain);
  result.mode = ChooseMode(command_line.has_file, exe_length, plain);

  const std::string invalid = "Invalid checksum!";
  switch (result.mode) {
    case Mode::kPlain:
      return result;
    case Mode::kRefused:
      return Refuse(context, result, invalid);
    case Mode::kStandalone:
      // In place: the list behind the program is not copied.
      exe.erase(0, static_cast<size_t>(plain.size));
      state.Patches.SetText(std::move(exe));
      break;
    case Mode::kListFile: {
      const std::string& name = command_line.file_name;
      if (!fs.IsFile(name)) {
        result.list_unreadable = true;
        return Refuse(context, result, "Could not open file \"" + name + "\"!");
      }
      context.control().Doing("read the list");
      SharedBytes text;
      if (!fs.ReadSharedUpTo(name, kMaxListBytes, text, error)) {
        result.list_unreadable = true;
        return FailWithErrorBox(context, result, "Could not read the patch list " + name + ":\r" + error);
      }
      state.Patches.SetText(std::move(text), context.services.side_work);
      state.ListName = name;
      break;
    }
  }
  exe.clear();

  // Validation reads line 0, which the option lines inserted at index 2 leave alone, so it
  // may come first; a list of fewer than two lines has no place for them.
  std::string version;
  if (state.Patches.Count() < 2 || !state.Patches.Get(0, version).ok() || !IsAcceptedVersionLine(version)) {
    result.invalid_list = true;
    if (!context.services.explains_refused_lists) {
      context.ui().ShowBox(Owner::kNone, "Error", "Invalid checksum!", Icon::kError);
    }
    context.ui().TerminateWithoutWindow();
    result.ok = false;
    return result;
  }
  // What the list's own lines show that may not be what its author meant, before anything
  // is patched; a standalone patcher's player is told nothing of it.
  WarnOfList(context, state.Patches);
  // Only a list named with "-FILE=" has them.
  for (const std::string& option : command_line.option_lines) state.Patches.Insert(2, option);
  // Nothing at start-up acts on the list a second time, so the run takes it over.
  state.Prepared = std::move(state.Patches);
  state.Patches = PatchList();
  GivenOptions given;
  given.count = static_cast<int>(command_line.option_lines.size());
  given.warn_of_list_path = result.mode == Mode::kListFile;
  Status prepared = ApplyHeader(context, state.Prepared, given);
  if (!prepared.ok()) {
    result.ok = false;
    if (prepared.needs_report()) return FailWithErrorBox(context, result, prepared.message());
    result.invalid_list = state.AskPath && state.Quiet;
    return result;
  }
  if (!state.Quiet) {
    result.run_in_window = true;
    return result;
  }
  context.ui().TerminateWithoutWindow();
  result.ok = RunPatch(context) == RunEnd::kCompleted;
  // Success is shown only after success; the run has reported anything else itself.
  if (result.ok && !state.DryRun) {
    context.ui().ShowBox(Owner::kNone, "Operation successful", SuccessText(context), Icon::kInformation);
  }
  return result;
}

}  // namespace lfx
