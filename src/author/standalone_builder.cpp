#include "author/standalone_builder.h"

#include "author/list_errors.h"
#include "run/list_warnings.h"
#include "base/counted.h"
#include "system/safe_output.h"

namespace lfx {

Status StandaloneText(const PatchList& loaded, const StandaloneOptions& options, std::string& text) {
  // Every build starts from the list as loaded, so each copy carries exactly three options:
  // the list's own option lines give way to the builder's, or a run of the patcher would read
  // them behind the builder's as entries and refuse the list.
  PatchList list = loaded;
  for (size_t own = ReadHeaderOptions(list.Views()).first_entry; own > 2; --own) list.Delete(2);
  const std::string lines[] = {options.quiet ? "QUIET=1" : "QUIET=0", options.ask ? "ASK=1" : "ASK=0",
                               "PATH=" + options.path};
  for (const std::string& line : lines) {
    Status inserted = list.Insert(2, line);
    if (!inserted.ok()) return inserted;
  }
  text = list.Text();
  return Status::Ok();
}

std::string OutputNameRefusal(const std::string& file_name) {
  return file_name.empty() ? "Could not create the standalone patcher:\r\rThe output file name is empty." : "";
}

namespace {

// Whether the two names lead to one file: the same full name, or another name of it (a
// link, or a short name that Windows gives it).
bool SameFile(FileSystem& fs, const std::string& a, const std::string& b) {
  if (fs.FileKey(a) == fs.FileKey(b)) return true;
  FileStamp first, second;
  return fs.StampOf(a, first) && fs.StampOf(b, second) && first.file != 0 && first.device == second.device &&
         first.file == second.file;
}

}  // namespace

bool BuildStandalone(Context& context, const StandaloneOptions& options, const std::string& exe_path,
                     const std::string& list_name, ExistingOutput existing, int64_t padding, WrongText wrong_text,
                     bool errors_shown, std::string* refused) {
  FileSystem& fs = context.fs();
  std::string text(static_cast<size_t>(padding > 0 ? padding : 0), '\0');
  std::string list_text;
  Status status = StandaloneText(context.state.Patches, options, list_text);
  text += list_text;
  if (!status.ok()) {
    ShowErrorBox(context.ui(), status.message());
    return false;
  }
  // A patcher that every player's run refuses would be a failure reported as success.
  // The box names them in the list's order, as the checker does, as many as a screen holds.
  constexpr size_t kShownErrors = 12;
  int errors = 0;
  const std::string shown = FirstListErrors(context.state.Patches, list_name, kShownErrors, "\r", errors);
  if (errors > 0) {
    std::string text = "No standalone patcher was created: every run of it would refuse the list.";
    if (!errors_shown) {
      text += "\r\r" + shown;
      if (errors > static_cast<int>(kShownErrors)) {
        text += "\r... and " + Counted(errors - static_cast<int64_t>(kShownErrors), "more error", "more errors");
      }
    }
    context.ui().ShowBox(Owner::kMainWindow, kStandaloneCaption, text, Icon::kError);
    return false;
  }
  // Every player would get what the author did not write.
  WarningLines found(list_name);
  LogListWarnings(context, context.state.Patches, list_name, found);
  const std::string& wrong = found.first_wrong;
  if (!wrong.empty() && wrong_text == WrongText::kRefuse) {
    if (refused != nullptr) *refused = wrong;
    return false;
  }
  if (!wrong.empty() && wrong_text == WrongText::kAsk &&
      !context.ui().AskYesNo(kStandaloneCaption, "The list would put wrong text into every player's game:\r\r" + wrong +
                                                     "\r\rCreate the standalone patcher anyway?")) {
    return false;
  }
  const std::string& output = options.file_name;
  const std::string refusal = OutputNameRefusal(output);
  if (!refusal.empty()) {
    context.ui().ShowBox(Owner::kMainWindow, kStandaloneCaption, refusal, Icon::kError);
    return false;
  }
  const std::string full_path = fs.FullPath(output);
  if (fs.IsFile(output)) {
    const char* own = SameFile(fs, output, list_name) ? "the patch list that is loaded"
                      : SameFile(fs, output, exe_path) ? "the program the patcher is copied from"
                                                       : nullptr;
    if (own || existing == ExistingOutput::kRefuse) {
      const std::string why = own ? std::string("That file is ") + own + "; give the patcher a name of its own."
                                  : "The file exists already; --force replaces it.";
      context.ui().ShowBox(Owner::kMainWindow, kStandaloneCaption, "Could not create\r\r" + full_path + "\r\r" + why,
                           Icon::kError);
      return false;
    }
    if (existing == ExistingOutput::kAsk &&
        !context.ui().AskYesNo(kStandaloneCaption, full_path + "\r\rexists already. Replace it?")) {
      return false;
    }
  }

  // The patcher is written whole or not at all, and never over the program or the list it
  // is made of.
  std::string exe, error, failed;
  bool stopped = false;
  if (!fs.ReadWhole(exe_path, exe, error)) {
    failed = "Reading the program failed: " + error;
  } else if (!WriteOutput(fs, &context.control(), output, {exe_path, list_name}, {exe, text}, error, &stopped)) {
    failed = "Writing the patcher failed: " + error;
  }
  if (stopped) return false;  // the run's end says why
  if (!failed.empty()) {
    context.ui().ShowBox(Owner::kMainWindow, kStandaloneCaption, "Could not create\r\r" + full_path + "\r\r" + failed,
                         Icon::kError);
    return false;
  }
  context.ui().ShowBox(Owner::kMainWindow, kStandaloneCaption, "Creation of\r\r" + full_path + "\r\rsuccessful.",
                       Icon::kInformation);
  return true;
}

}  // namespace lfx
