#include "run/apply_header.h"

#include "run/gxt_preload.h"
#include "system/memory_hint.h"

namespace lfx {

Status ApplyHeader(Context& context, PatchList& list) {
  AppState& state = context.state;
  std::string type;
  Status status = list.Get(1, type);
  if (!status.ok()) return status;
  state.IsVC = type == "VC";
  list.Delete(0);
  list.Delete(0);

  state.AskPath = false;
  state.Quiet = false;
  state.GamePath = ".";
  for (int pass = 0; pass < 3; ++pass) {
    if (list.Count() == 0) return Status::Error("The list holds no entries");
    std::string line;
    status = list.Get(0, line);
    if (!status.ok()) return status;
    size_t equals = line.find('=');
    std::string key = equals == std::string::npos ? std::string() : line.substr(0, equals);
    std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
    if (key == "ASK") {
      state.AskPath = value == "1";
    } else if (key == "QUIET") {
      state.Quiet = value == "1";
    } else if (key == "PATH") {
      // An empty folder means the working folder, like the default.
      state.GamePath = value.empty() ? "." : value;
    } else {
      continue;
    }
    list.Delete(0);
  }
  if (state.GamePath.back() != '\\') state.GamePath += '\\';

  context.control().Doing("sort the list");
  StartGxtPreload(context, list);
  list.Sort(context.services.side_work);
  FinishGxtPreload(context);
  // The sort's own blocks are freed by now, and the tables it was read alongside are made:
  // nothing takes that memory again.
  GiveBackFreedMemory();

  if (state.AskPath && state.Quiet) {
    context.ui().ShowBox(Owner::kNone, "Error", "Invalid checksum!", Icon::kError);
    context.ui().TerminateWithoutWindow();
    return Status::Shown();
  }
  return Status::Ok();
}

}  // namespace lfx
