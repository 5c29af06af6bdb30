#include "author/standalone_builder.h"

#include "author/list_errors.h"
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

bool BuildStandalone(Context& context, const StandaloneOptions& options, const std::string& exe_path,
                     const std::string& list_name, int64_t padding) {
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
  int errors = 0;
  const std::string first_error = FirstListError(context.state.Patches, list_name, errors);
  if (errors > 0) {
    context.ui().ShowBox(Owner::kMainWindow, kStandaloneCaption,
                         "No standalone patcher was created: every run of it would refuse the list.\r\r" + first_error,
                         Icon::kError);
    return false;
  }
  const std::string& output = options.file_name;
  const std::string refusal = OutputNameRefusal(output);
  if (!refusal.empty()) {
    context.ui().ShowBox(Owner::kMainWindow, kStandaloneCaption, refusal, Icon::kError);
    return false;
  }
  const std::string full_path = fs.FullPath(output);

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
