#include "run/apply_header.h"

#include "run/gxt_preload.h"
#include "system/memory_hint.h"

#include <cstring>

namespace lfx {
namespace {

[[gnu::cold, gnu::noinline]] void WarnOfListPath(Ui& ui, const std::string& line, bool overruled) {
  ui.LogWarning("Warning: the list's line " + line +
                (overruled ? " is not used: the run patches the game folder that -PATH= names"
                           : " chooses the game folder the run patches; -PATH= chooses another"));
}

}  // namespace

Status ApplyHeader(Context& context, PatchList& list, const GivenOptions& given) {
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
  bool given_key[3] = {false, false, false};
  for (int pass = 0; pass < given.count + 3; ++pass) {
    if (list.Count() == 0) return Status::Error("The list holds no entries");
    const bool own = pass >= given.count;
    std::string line;
    status = list.Get(0, line);
    if (!status.ok()) return status;
    static const char* const kKeys[] = {"ASK=", "QUIET=", "PATH="};
    int which = 0;
    while (which < 3 && line.compare(0, std::strlen(kKeys[which]), kKeys[which]) != 0) ++which;
    if (which == 3) continue;
    list.Delete(0);
    if (!own) given_key[which] = true;
    if (own && which == 2 && given.warn_of_list_path) WarnOfListPath(context.ui(), line, given_key[2]);
    if (own && given_key[which]) continue;
    const std::string value = line.substr(std::strlen(kKeys[which]));
    if (which == 0) {
      state.AskPath = value == "1";
    } else if (which == 1) {
      state.Quiet = value == "1";
    } else {
      // An empty folder means the working folder, like the default.
      state.GamePath = value.empty() ? "." : value;
    }
  }
  // A list of option lines alone would end as a run that changed nothing, reported as success.
  if (list.Count() == 0) return Status::Error("The list holds no entries");
  if (state.GamePath.back() != '\\') state.GamePath += '\\';

  context.control().Doing("sort the list");
  StartGxtPreload(context, list);
  list.Sort(context.services.side_work);
  FinishGxtPreload(context);
  // The sort's own blocks are freed by now, and the tables it was read alongside are made:
  // nothing takes that memory again.
  GiveBackFreedMemory();

  if (state.AskPath && state.Quiet) {
    if (!context.services.explains_refused_lists) {
      context.ui().ShowBox(Owner::kNone, "Error", "Invalid checksum!", Icon::kError);
    }
    context.ui().TerminateWithoutWindow();
    return Status::Shown();
  }
  return Status::Ok();
}

}  // namespace lfx
