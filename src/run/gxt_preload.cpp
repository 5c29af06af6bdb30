#include "run/gxt_preload.h"

#include "run/app_state.h"
#include "run/gxt_file.h"
#include "gxt/gxt_format.h"
#include "skr/entry_line.h"
#include "run/list_check.h"

namespace lfx {
namespace {

// The side work with one helper at most. Beside the sort, two threads read the file about as
// fast as the sort goes; more would hold more of the file's tables at the very time the
// sort holds the most memory.
class OneHelper : public SideWork {
 public:
  explicit OneHelper(SideWork& side) : side_(side) {}
  void Start(SideTask& task) override { side_.Start(task); }
  void Wait(SideTask& task) override { side_.Wait(task); }
  bool Alongside() const override { return side_.Alongside(); }
  int LinesWorthATask() const override { return side_.LinesWorthATask(); }
  int Helpers() const override { return side_.Helpers() < 1 ? side_.Helpers() : 1; }

 private:
  SideWork& side_;
};

}  // namespace

void GxtPreload::Run() {
  std::string error;
  if (!fs_.IsFile(path_) || !fs_.StampOf(path_, stamp_)) return;
  if (!fs_.ReadSharedUpTo(path_, kMaxFileBytes, bytes_, error)) return;
  if (side_ != nullptr) {
    OneHelper helper(*side_);
    result_ = ReadGxt(bytes_, store_, &helper);
  } else {
    result_ = ReadGxt(bytes_, store_);
  }
  read_ = result_.error == GxtError::kNone;
  if (!read_) {
    // The run reads it again and says what is wrong with it.
    store_.Clear();
    bytes_.reset();
  }
}

bool GxtPreload::Take(const std::string& path, const FileStamp& now, TableStore& store, SharedBytes& bytes,
                      GxtReadResult& result) {
  if (!read_ || path != path_ || now != stamp_) return false;
  store = std::move(store_);
  bytes = std::move(bytes_);
  result = result_;
  read_ = false;
  return true;
}

void StartGxtPreload(Context& context, const PatchList& list) {
  AppState& state = context.state;
  state.Preloaded.reset();
  SideWork* side = context.services.side_work;
  if (side == nullptr || !side->Alongside() || state.AskPath || list.Count() < side->LinesWorthATask()) return;
  CarriedFields fields;
  for (std::string_view line : list.Views()) {
    if (fields.Take(SplitEntryLine(line))) break;
  }
  // A name the check refuses leads nowhere the run would go.
  if (!fields.file_named() || !IsPlainFileName(fields.file)) return;
  UseGameFolder(context);
  state.Preloaded.reset(new GxtPreload(context.fs(), GxtPath(state.GamePath, std::string(fields.file)), side));
  side->Start(*state.Preloaded);
}

void FinishGxtPreload(Context& context) {
  if (context.services.side_work != nullptr && context.state.Preloaded) {
    context.services.side_work->Wait(*context.state.Preloaded);
  }
}

}  // namespace lfx
