#include "run/gxt_file.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "base/ascii_case.h"
#include "run/backup.h"
#include "gxt/game_limits.h"
#include "gxt/gxt_format.h"

namespace lfx {

std::string GxtPath(const std::string& game_path, const std::string& name) {
  return game_path + "text\\" + name + ".gxt";
}

std::string BackupFolder(const std::string& game_path) { return game_path + "text\\gta Lingofix Backup"; }

std::string OriginalFolder(const std::string& game_path) { return BackupFolder(game_path) + "\\Original"; }

std::string OriginalPath(const std::string& game_path, const std::string& name) {
  return OriginalFolder(game_path) + "\\" + name + ".gxt";
}

bool HasGxtExtension(const std::string& name) { return EndsWithIgnoringCase(name, ".gxt"); }

std::string LockPath(const std::string& game_path) { return game_path + "text\\gta Lingofix.lock"; }

void UseGameFolder(Context& context) {
  std::string& game_path = context.state.GamePath;
  if (game_path.empty() || game_path.back() != '\\') game_path += '\\';
  context.fs().SetGameFolder(game_path);
}

std::string MissingGameFolder(Context& context) {
  UseGameFolder(context);
  std::string folder = context.state.GamePath;
  if (context.fs().IsDirectory(folder)) return context.ui().NotAGameFolderText(context.fs(), folder);
  if (folder.size() > 1) folder.pop_back();
  return "The game folder '" + context.ui().ShownPath(folder) + "' does not exist";
}

std::unique_ptr<FileLock> LockGameFolder(Context& context, const std::string& stopped) {
  UseGameFolder(context);
  const std::string& game_path = context.state.GamePath;
  bool taken = false;
  std::string error;
  const std::string lock_path = LockPath(game_path);
  std::unique_ptr<FileLock> lock = context.fs().LockExclusive(lock_path, taken, error);
  if (lock) return lock;
  // The folder in full on a line of its own: a relative one such as "..\" says nothing.
  std::string full = context.fs().FullPath(game_path);
  if (full.size() > 3 && full.back() == '\\') full.pop_back();  // but a drive's root, "C:\"
  const std::string folder = "the game folder\r" + context.ui().ShownPath(full) + "\r";
  ShowMessage(context.ui(), taken ? "Another patch run is working on " + folder + "(it holds " +
                                        context.ui().ShownPath(context.fs().FullPath(lock_path)) + ").\r\r" + stopped
                                  : "Could not lock " + folder + error + "\r\r" + stopped);
  return nullptr;
}

namespace {

// A patcher finds the game through a folder relative to where it runs ("..\"): run from
// anywhere else it finds none, and the player learns where it belongs.
std::string PatcherPlaceHint(Context& context) {
  const std::string& game = context.state.GamePath;
  const bool relative = !(game.size() > 1 && game[1] == ':') && !game.empty() && game[0] != '\\' && game[0] != '/';
  FileSystem& fs = context.fs();
  if (context.state.UsingFileParam || !relative || fs.IsFile(game + "gta-vc.exe") || fs.IsFile(game + "gta3.exe")) {
    return std::string();
  }
  std::string folder = fs.FullPath(game);
  if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  return "\r\rThis patcher takes '" + game + "' from the folder it runs in as the game folder, "
         "and\r" + context.ui().ShownPath(folder) + "\rholds no gta. Put the patcher in a folder inside the game folder "
         "and run it there.";
}

}  // namespace

bool LoadGXT(Context& context, const std::string& name) {
  AppState& state = context.state;
  UseGameFolder(context);
  const std::string path = GxtPath(state.GamePath, name);
  state.LoadedBytes.reset();
  // The stamp before the read: a change that the read or a later look at a mapped file
  // might see shows at the save.
  if (!context.fs().IsFile(path) || !context.fs().StampOf(path, state.LoadedStamp)) {
    context.ui().ShowBox(Owner::kMainWindow, "Error",
                         "File not accessible:\r" + context.ui().ShownPath(path) + PatcherPlaceHint(context), Icon::kError);
    return false;
  }
  // The backup's copies begin at once, alongside the read and the patching.
  StartBackupAhead(context, name);
  SharedBytes bytes;
  GxtReadResult result;
  // Read already while the list was sorted, and not changed since; else read now.
  std::unique_ptr<GxtPreload> preloaded = std::move(state.Preloaded);
#if defined(LFX_ONE_THREAD)
  const bool taken = false;  // nothing is read alongside
#else
  const bool taken = preloaded && preloaded->Take(path, state.LoadedStamp, state.Store, bytes, result);
#endif
  if (!taken) {
    preloaded.reset();
    std::string error;
    if (!context.fs().ReadSharedUpTo(path, kMaxFileBytes, bytes, error)) {
      ShowMessage(context.ui(), name + ".gxt\r\rCould not read the file:\r" + error);
      return false;
    }
    // The store reads its texts from the file's bytes in place.
    result = ReadGxt(bytes, state.Store, context.services.side_work);
  }
  const int64_t size = static_cast<int64_t>(bytes->size());
  if (result.header_accepted) state.FileIsVC = result.is_vc;
  if (result.error == GxtError::kNone) {
    state.Loaded = LoadedShape{state.Store.TableCount(), size};
    // A dry run keeps no backup to compare; a run with helpers has one of them take the
    // fingerprint while it patches.
    state.LoadedHash = 0;
#if !defined(LFX_ONE_THREAD)
    state.LoadedHashAhead.reset();
    if (!state.DryRun && HelpersOf(context.services.side_work) > 0) {
      state.LoadedHashAhead = std::make_unique<FingerprintAhead>(*context.services.side_work, bytes);
    } else
#endif
    if (!state.DryRun) {
      state.LoadedHash = HashPassing(bytes);
    }
    state.LoadedBytes = bytes;
    return true;
  }
  std::string text = GxtErrorText(result, name + ".gxt");
  if (!text.empty()) ShowMessage(context.ui(), text);
  return false;
}

namespace {

// Passes the bytes on and tells whether they are, all told, `old`.
class ComparingSink : public ByteSink {
 public:
  ComparingSink(ByteSink& out, const SharedBytes& old)
      : out_(out), old_(old ? std::string_view(*old) : std::string_view()), same_(old != nullptr) {}
  void Put(const char* data, size_t size) override {
    Compare(data, size);
    out_.Put(data, size);
  }
  void Expect(int64_t size) override {
    expected_ = size;
    out_.Expect(size);
  }
  char* LendRoom(size_t& size) override { return lent_ = out_.LendRoom(size); }
  void PutLent(size_t used) override {
    Compare(lent_, used);
    out_.PutLent(used);
  }
  bool TakesBytesAt() const override { return out_.TakesBytesAt(); }
  // Bytes by place come from several threads: each only ever clears `same_at_`.
  void PutAt(int64_t offset, const char* data, size_t size) override {
    const size_t at = static_cast<size_t>(offset);
    if (at > old_.size() || size > old_.size() - at || std::memcmp(data, old_.data() + at, size) != 0) {
      same_at_.store(false, std::memory_order_relaxed);
    }
    out_.PutAt(offset, data, size);
  }
  bool Same() const {
    // Bytes by place are all the size announced; none came in order then.
    const size_t put = at_ > 0 ? at_ : static_cast<size_t>(std::max<int64_t>(expected_, 0));
    return same_ && same_at_.load(std::memory_order_relaxed) && put == old_.size();
  }

 private:
  void Compare(const char* data, size_t size) {
    same_ = same_ && size <= old_.size() - at_ && std::memcmp(data, old_.data() + at_, size) == 0;
    at_ += size;
  }

  ByteSink& out_;
  char* lent_ = nullptr;
  std::string_view old_;
  size_t at_ = 0;
  bool same_;
  int64_t expected_ = -1;
  std::atomic<bool> same_at_{true};
};

}  // namespace

std::string StoppedText(const std::string& name, const char* before) {
  return "Stopped on request before " + name + ".GXT was " + before + ": it is as it was. Patch aborted!";
}

bool SaveGXT(Context& context, const std::string& name) {
  // Backup copies made alongside that this save does not take (the file stays as it was, or
  // the save fails) go with it.
  struct DropCopiesAhead {
    AppState& state;
    ~DropCopiesAhead() {
      DropBackupAhead(state);
      LoadedFingerprint(state);  // a later save of the same load compares with it
    }
  } drop_copies_ahead{context.state};
  FileSystem& fs = context.fs();
  Ui& ui = context.ui();
  const std::string path = GxtPath(context.state.GamePath, name);
  const std::string shown = ui.ShownPath(path);
  auto fail = [&ui](const std::string& text) {
    ui.ShowBox(Owner::kMainWindow, "Error", text, Icon::kError);
    return false;
  };
  const std::string no_write_access = "Could not open file for write access (maybe read-only?) !";
  // Replacing by rename would get past a read-only file, so look first.
  if (fs.IsDirectory(path) || fs.IsReadOnly(path)) return fail(ui.NotWritableText(shown));
  // A file the game cannot read is worse than the file as it was.
  const std::string beyond = GameLimitProblem(context.state.Store, context.state.IsVC, context.state.Loaded, name + ".GXT");
  if (!beyond.empty()) return fail(beyond);

  std::string error, temporary;
  std::unique_ptr<OutputFile> file = fs.CreateTemporaryFor(path, temporary, error);
  if (!file) return fail(no_write_access + "\r\r" + shown + ":\r" + error);
  auto fail_and_remove = [&](const std::string& text) {
    file.reset();
    fs.RemoveFile(temporary);
    return fail(text);
  };
  ComparingSink sink(*file, context.state.LoadedBytes);
  if (!WriteGxt(context.state.Store, context.state.IsVC, sink, error, context.services.side_work)) {
    return fail_and_remove(name + ".gxt\r\rCould not be saved:\r" + error);
  }
  // The file keeps its time stamp, and its backup stays the file before the last run that
  // changed it.
  if (sink.Same()) {
    file.reset();
    fs.RemoveFile(temporary);
    if (!context.state.Quiet) ui.LogLine(name + ".GXT holds these texts already and stays as it was.");
    return true;
  }
  if (!file->Commit(error)) return fail_and_remove(shown + "\r\rCould not be saved:\r" + error);
  if (context.control().StopRequested()) return fail_and_remove(StoppedText(name, "replaced"));
  file.reset();
  if (!ReplaceAfterBackup(context, name, temporary)) return false;
  ++context.state.FilesWritten;
  return true;
}

}  // namespace lfx
