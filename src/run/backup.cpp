#include "run/backup.h"

#include "base/content_hash.h"
#include "base/joined.h"
#include "gxt/game_limits.h"
#include "run/backup_ahead.h"
#include "run/gxt_file.h"
#include "run/run_record.h"

namespace lfx {
namespace {

// The temporary files of one save (the new file, the backup's copy, the original's, the
// record), removed on every way out but those that took their place.
struct Temporaries {
  FileSystem& fs;
  std::string paths[4];
  ~Temporaries() {
    for (const std::string& path : paths) {
      if (!path.empty()) fs.RemoveFile(path);
    }
  }
  // The temporary `which` renamed into its place at `to`, flushed with its folder.
  bool Place(int which, const std::string& to, std::string& error) {
    const Replaced replaced = which == 0 ? fs.PutInPlace(paths[0], to, error) : fs.MoveInto(paths[which], to, error);
    if (replaced != Replaced::kNo) paths[which].clear();
    return replaced == Replaced::kYes;
  }
};

bool Unchanged(FileSystem& fs, const std::string& path, const FileStamp& loaded) {
  FileStamp now;
  return fs.StampOf(path, now) && now == loaded;
}

// The temporary `temporary` gets holding `bytes`, flushed; false with `error`.
bool WriteTemporary(FileSystem& fs, const std::string& target, const std::string& bytes, std::string& temporary,
                    std::string& error) {
  std::unique_ptr<OutputFile> file = fs.CreateTemporaryFor(target, temporary, error);
  if (!file) return false;
  file->Put(bytes.data(), bytes.size());
  return file->Commit(error);
}

bool Told(Ui& ui, std::initializer_list<std::string_view> text) {
  ui.ShowBox(Owner::kMainWindow, "Error", Joined(text), Icon::kError);
  return false;
}

// Keeps the game's file `path` as its backup (and original, when it is the first), with the
// record of the run, in the order that keeps a whole backup at every moment; false after the
// message. Only the renames follow the last look at the file.
bool KeepBackup(Context& context, const std::string& name, const std::string& path, Temporaries& made,
                const char* changed) {
  AppState& state = context.state;
  FileSystem& fs = context.fs();
  Ui& ui = context.ui();
  const std::string folder = BackupFolder(state.GamePath);
  const std::string originals = OriginalFolder(state.GamePath);
  const std::string backup = Joined({folder, "\\", name, ".gxt"});
  const std::string record_path = RunRecordPath(backup);
  // The first backup of a file is the game's text as the player had it before this
  // program: kept for good.
  std::string original = Joined({originals, "\\", name, ".gxt"});
  if (fs.IsFile(backup) || fs.IsFile(original)) original.clear();
  // The folders usually exist already, so a failure to create one is no failure by itself.
  const std::string* missing = nullptr;
  if (!fs.CreateFolder(folder) && !fs.IsDirectory(folder)) {
    missing = &folder;
  } else if (!original.empty() && !fs.CreateFolder(originals) && !fs.IsDirectory(originals)) {
    missing = &originals;
  }
  if (missing) {
    return Told(ui, {name, ".gxt\r\rCould not create the backup folder ", ui.ShownPath(*missing),
                     " (is the text folder read-only?)"});
  }
  std::string error;
  const std::string* copy = &backup;
  RunRecord record;
  // Copies made while the run patched the file lie beside it and move into their folders;
  // where that fails (a backup folder on another file system), they are made here as well.
  BackupCopies copies;
  bool ahead = false;
#if !defined(LFX_ONE_THREAD)
  if (state.Ahead) {
    // Those copies hold the file as it was when it was loaded; a copy made now would show a
    // change since that the stamps missed, and so must the file itself.
    SharedBytes now;
    if (fs.ReadSharedUpTo(path, kMaxFileBytes, now, error)) {
      if (HashPassing(now) != LoadedFingerprint(state)) return Told(ui, {ui.ShownPath(path), changed});
      now.reset();
      ahead = state.Ahead->Take(path, !original.empty(), LoadedFingerprint(state), copies);
    }
    state.Ahead.reset();
    error.clear();
  }
#endif
  bool kept = true;
  for (;;) {
    if (!ahead) {
      kept = MakeBackupCopies(fs, path, backup, original, copies, error, copy);
      if (!kept) break;
    }
    made.paths[1] = copies.copy;
    made.paths[2] = copies.original;
    record.size = copies.size;
    record.hash = copies.hash;
    // What is kept must be what the run read: a change that the stamps missed shows in the
    // bytes. (Copies made alongside that differ are made again here first.)
    if (record.hash != LoadedFingerprint(state)) return Told(ui, {ui.ShownPath(path), changed});
    if (made.paths[3].empty()) {
      if (state.RunTime == 0) state.RunTime = TimeNow(context);
      record.time = state.RunTime;
      copy = &record_path;
      kept = WriteTemporary(fs, record_path, RunRecordText(record), made.paths[3], error);
      if (!kept) break;
    }
    // The last look before any name changes.
    if (!Unchanged(fs, path, state.LoadedStamp)) return Told(ui, {ui.ShownPath(path), changed});
    copy = original.empty() ? &backup : &original;
    const int first = original.empty() ? 1 : 2;
    kept = made.Place(first, *copy, error);
    if (kept || !ahead || made.paths[first].empty()) break;
    // Nothing has changed its name yet: the copies beside the game's file go.
    for (int which : {1, 2}) {
      if (!made.paths[which].empty()) fs.RemoveFile(made.paths[which]);
      made.paths[which].clear();
    }
    copies = BackupCopies();
    ahead = false;
  }
  if (kept && !original.empty()) {
    copy = &backup;
    kept = made.Place(1, backup, error);
    if (!kept) fs.RemoveFile(original);  // it did not exist before
  }
  // A record left as it was describes other bytes than the backup's, which a restore tells.
  if (kept) {
    copy = &record_path;
    kept = made.Place(3, record_path, error);
  }
  if (!kept) return Told(ui, {name, ".gxt\r\rCould not make the backup copy ", ui.ShownPath(*copy), ":\r", error});
  return true;
}

}  // namespace

uint64_t HashPassing(const SharedBytes& bytes) {
  ContentHash hash;
  if (!bytes) return hash.Value();
  PagesBehind behind(bytes);
  constexpr size_t kPiece = size_t{1} << 20;
  for (size_t at = 0; at < bytes->size(); at += kPiece) {
    const size_t size = bytes->size() - at < kPiece ? bytes->size() - at : kPiece;
    hash.Add(bytes->data() + at, size);
    behind.Passed(bytes->data() + at + size);
  }
  return hash.Value();
}

int64_t TimeNow(Context& context) { return context.services.clock ? context.services.clock->Now() : 0; }

bool PutInPlaceTold(Context& context, const std::string& temporary, const std::string& path, const char* made) {
  Temporaries placed{context.fs(), {temporary}};
  std::string error;
  if (placed.Place(0, path, error)) return true;
  const bool replaced = placed.paths[0].empty();
  return Told(context.ui(), {context.ui().ShownPath(path),
                             replaced ? "\r\rwas replaced with its " : "\r\rCould not replace the file with its ", made,
                             replaced ? " version, but it may not be on the disk yet: the system could not flush the "
                                        "folder that holds it:\r"
                                      : " version:\r",
                             error, replaced ? "\rThe run stops here." : ""});
}

namespace {

bool BackedUpAlready(const AppState& state, const std::string& key) {
  for (const std::string& done : state.BackedUp) {
    if (done == key) return true;
  }
  return false;
}

}  // namespace

uint64_t LoadedFingerprint(AppState& state) {
#if !defined(LFX_ONE_THREAD)
  if (state.LoadedHashAhead) {
    state.LoadedHash = state.LoadedHashAhead->Value();
    state.LoadedHashAhead.reset();
  }
#endif
  return state.LoadedHash;
}

void DropBackupAhead(AppState& state) {
#if defined(LFX_ONE_THREAD)
  (void)state;
#else
  state.Ahead.reset();
#endif
}

void StartBackupAhead(Context& context, const std::string& name) {
#if defined(LFX_ONE_THREAD)
  (void)context;
  (void)name;
#else
  AppState& state = context.state;
  state.Ahead.reset();
  SideWork* side = context.services.side_work;
  FileSystem& fs = context.fs();
  if (state.DryRun || HelpersOf(side) == 0 || !fs.SharedWithHelpers()) return;
  const std::string path = GxtPath(state.GamePath, name);
  if (BackedUpAlready(state, fs.FileKey(path))) return;
  const std::string backup = Joined({BackupFolder(state.GamePath), "\\", name, ".gxt"});
  const bool with_original = !fs.IsFile(backup) && !fs.IsFile(OriginalPath(state.GamePath, name));
  state.Ahead = std::make_unique<BackupAhead>(fs, *side, path, with_original);
#endif
}

bool ReplaceAfterBackup(Context& context, const std::string& name, const std::string& temporary) {
  AppState& state = context.state;
  FileSystem& fs = context.fs();
  const std::string path = GxtPath(state.GamePath, name);
  // A file that another program rewrote meanwhile may not even match what this run read
  // from it (a mapped file changes under the reader): its bytes stay as that program left them.
  const char* const changed = "\r\rAnother program changed the file while this run worked on it, so it was not "
                              "replaced. Run again once the other program is done.";
  {
    Temporaries made{fs, {temporary}};
    if (!Unchanged(fs, path, state.LoadedStamp)) return Told(context.ui(), {context.ui().ShownPath(path), changed});
    const std::string key = fs.FileKey(path);
    if (!BackedUpAlready(state, key)) {
      if (!KeepBackup(context, name, path, made, changed)) return false;
      state.BackedUp.push_back(key);
    }
    made.paths[0].clear();
  }
  return PutInPlaceTold(context, temporary, path, "patched");
}

}  // namespace lfx
