#include "run/backup.h"

#include <vector>

#include "base/content_hash.h"
#include "base/joined.h"
#include "run/gxt_file.h"
#include "run/run_record.h"

namespace lfx {
namespace {

// The temporary files of one save, removed on every way out but those that took their place.
struct Temporaries {
  FileSystem& fs;
  std::vector<std::string> paths;
  ~Temporaries() {
    for (const std::string& path : paths) {
      if (!path.empty()) fs.RemoveFile(path);
    }
  }
  // `path` has its final name now.
  void Placed(const std::string& path) {
    for (std::string& made : paths) {
      if (made == path) made.clear();
    }
  }
};

bool Unchanged(FileSystem& fs, const std::string& path, const FileStamp& loaded) {
  FileStamp now;
  return fs.StampOf(path, now) && now == loaded;
}

// A temporary of this save renamed into its place. A name that is not flushed counts as a
// failure: what follows must not reach the disk before it.
bool Place(FileSystem& fs, Temporaries& made, const std::string& from, const std::string& to, std::string& error) {
  const Replaced replaced = fs.MoveInto(from, to, error);
  if (replaced != Replaced::kNo) made.Placed(from);
  return replaced == Replaced::kYes;
}

// The temporary `made` gets holding `bytes`, flushed; false with `error`.
bool WriteTemporary(FileSystem& fs, const std::string& target, const std::string& bytes, std::string& temporary,
                    std::string& error) {
  std::unique_ptr<OutputFile> file = fs.CreateTemporaryFor(target, temporary, error);
  if (!file) return false;
  file->Put(bytes.data(), bytes.size());
  return file->Commit(error);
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

bool ReplaceAfterBackup(Context& context, const std::string& name, const std::string& temporary) {
  AppState& state = context.state;
  FileSystem& fs = context.fs();
  Ui& ui = context.ui();
  const std::string path = GxtPath(state.GamePath, name);
  Temporaries made{fs, {temporary}};
  auto fail = [&](std::initializer_list<std::string_view> text) {
    ui.ShowBox(Owner::kMainWindow, "Error", Joined(text), Icon::kError);
    return false;
  };
  // A file that another program rewrote meanwhile may not even match what this run read
  // from it (a mapped file changes under the reader): its bytes stay as that program left them.
  const std::string shown = ui.ShownPath(path);
  const char* const changed = "\r\rAnother program changed the file while this run worked on it, so it was not "
                              "replaced. Run again once the other program is done.";
  if (!Unchanged(fs, path, state.LoadedStamp)) return fail({shown, changed});
  std::string error;
  const std::string key = fs.FileKey(path);
  bool kept_already = false;
  for (const std::string& done : state.BackedUp) kept_already = kept_already || done == key;
  if (!kept_already) {
    const std::string folder = BackupFolder(state.GamePath);
    const std::string originals = OriginalFolder(state.GamePath);
    const std::string backup = Joined({folder, "\\", name, ".gxt"});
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
      return fail({name, ".gxt\r\rCould not create the backup folder ", ui.ShownPath(*missing), " (is the text folder read-only?)"});
    }
    auto not_kept = [&](const std::string& copy) {
      return fail({name, ".gxt\r\rCould not make the backup copy ", ui.ShownPath(copy), ":\r", error});
    };
    // A copy, never a second name: a program that holds the game's file open and writes it
    // later must not reach its backup.
    made.paths.resize(4);
    std::string& kept = made.paths[1];
    if (!fs.CopyBeside(path, backup, kept, error)) return not_kept(backup);
    // What is kept must be what the run read: a change that the stamps missed shows here.
    SharedBytes copied;
    if (!fs.ReadSharedUpTo(kept, kMaxFileBytes, copied, error)) return not_kept(backup);
    RunRecord record;
    record.size = static_cast<int64_t>(copied->size());
    record.hash = HashPassing(copied);
    copied.reset();
    if (record.hash != state.LoadedHash) return fail({shown, changed});
    std::string& kept_original = made.paths[2];
    if (!original.empty() && !fs.CopyBeside(kept, original, kept_original, error)) return not_kept(original);
    if (state.RunTime == 0) state.RunTime = TimeNow(context);
    record.time = state.RunTime;
    const std::string record_path = RunRecordPath(backup);
    std::string& record_temporary = made.paths[3];
    if (!WriteTemporary(fs, record_path, RunRecordText(record), record_temporary, error)) return not_kept(record_path);
    // The last look before any name changes: from here on only renames follow.
    if (!Unchanged(fs, path, state.LoadedStamp)) return fail({shown, changed});
    if (!original.empty() && !Place(fs, made, kept_original, original, error)) return not_kept(original);
    if (!Place(fs, made, kept, backup, error)) {
      if (!original.empty()) fs.RemoveFile(original);  // it did not exist before
      return not_kept(backup);
    }
    // The backup is the file as it is now; a record left as it was describes other bytes,
    // which a restore tells.
    if (!Place(fs, made, record_temporary, record_path, error)) return not_kept(record_path);
    state.BackedUp.push_back(key);
  }
  const Replaced replaced = fs.PutInPlace(temporary, path, error);
  if (replaced != Replaced::kNo) made.Placed(temporary);
  if (replaced == Replaced::kYes) return true;
  if (replaced == Replaced::kNotFlushed) {
    return fail({shown, "\r\rwas replaced with its patched version, but it may not be on the disk yet: the system could "
                        "not flush the folder that holds it:\r",
                 error, "\rThe run stops here."});
  }
  return fail({shown, "\r\rCould not replace the file with its patched version:\r", error});
}

}  // namespace lfx
