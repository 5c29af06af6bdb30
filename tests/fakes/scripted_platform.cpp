#include "fakes/scripted_platform.h"

#include "base/ascii_case.h"

#include <cstring>

namespace lfx {

MemoryFileSystem::MemoryFileSystem(std::string working_folder) : working_folder_(std::move(working_folder)) {
  PutFolder(working_folder_);
}

std::string MemoryFileSystem::Normalize(const std::string& path) const {
  std::string full = path;
  bool absolute = (full.size() >= 2 && full[1] == ':') || (!full.empty() && (full[0] == '\\' || full[0] == '/'));
  if (!absolute) full = working_folder_ + "\\" + full;
  std::vector<std::string> parts;
  std::string part;
  auto flush = [&]() {
    if (part == "..") {
      if (parts.size() > 1) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  };
  for (char c : full) {
    if (c == '\\' || c == '/') flush();
    else part += c;
  }
  flush();
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) joined += (i ? "\\" : "") + parts[i];
  return ignore_case_ ? AsciiLowerCase(joined) : joined;
}

void MemoryFileSystem::PutFolder(const std::string& path) {
  std::string normalized = Normalize(path);
  for (size_t at = normalized.find('\\'); at != std::string::npos; at = normalized.find('\\', at + 1)) {
    folders_.insert(normalized.substr(0, at));
  }
  folders_.insert(normalized);
}

void MemoryFileSystem::PutFile(const std::string& path, const std::string& data, bool read_only) {
  std::string normalized = Normalize(path);
  size_t slash = normalized.rfind('\\');
  if (slash != std::string::npos) PutFolder(normalized.substr(0, slash));
  files_[normalized] = NewFile(data, read_only);
}

void MemoryFileSystem::WriteInPlace(const std::string& path, const std::string& data) { Store(Normalize(path), data); }

bool MemoryFileSystem::GetFile(const std::string& path, std::string& data) const {
  auto found = files_.find(Normalize(path));
  if (found == files_.end()) return false;
  data = found->second.data;
  return true;
}

std::vector<std::string> MemoryFileSystem::FilePaths() const {
  std::vector<std::string> paths;
  for (const auto& file : files_) paths.push_back(file.first);
  return paths;
}

bool MemoryFileSystem::SameFile(const std::string& a, const std::string& b) const {
  auto first = files_.find(Normalize(a)), second = files_.find(Normalize(b));
  return first != files_.end() && second != files_.end() && first->second.id == second->second.id;
}

bool MemoryFileSystem::Fails(const std::string& what, const std::string& path, std::string& error) {
  ++operations_;
  journal_.push_back(what + " " + path);
  if (before_ && journal_.back() == before_what_) {
    std::function<void()> act = std::move(before_);
    before_ = nullptr;
    act();
  }
  if (operations_ != fail_at_) return false;
  failed_operation_ = what + " " + path;
  failed_path_ = path;
  error = "Injected failure: " + failed_operation_;
  return true;
}

bool MemoryFileSystem::ParentExists(const std::string& normalized) const {
  size_t slash = normalized.rfind('\\');
  return slash == std::string::npos || folders_.count(normalized.substr(0, slash)) > 0;
}

bool MemoryFileSystem::IsFile(const std::string& path) { return files_.count(Normalize(path)) > 0; }

bool MemoryFileSystem::IsDirectory(const std::string& path) { return folders_.count(Normalize(path)) > 0; }

bool MemoryFileSystem::IsReadOnly(const std::string& path) {
  auto found = files_.find(Normalize(path));
  return found != files_.end() && found->second.read_only;
}

bool MemoryFileSystem::ReadWholeUpTo(const std::string& path, int64_t limit, std::string& data, std::string& error) {
  std::string key = Normalize(path);
  if (Fails("open", key, error)) return false;
  auto found = files_.find(key);
  if (found == files_.end()) {
    error = "File not found";
    return false;
  }
  if (static_cast<int64_t>(found->second.data.size()) > limit) {
    error = "The file is larger than " + std::to_string(limit) + " bytes";
    return false;
  }
  if (Fails("read", key, error)) return false;
  data = found->second.data;
  return true;
}

// Collects the bytes and lands them at Commit, where writing and flushing can be made to fail.
class MemoryOutputFile : public OutputFile {
 public:
  // `data` is what the file holds already, when it is opened for appending.
  MemoryOutputFile(MemoryFileSystem& fs, std::string key, std::string data = std::string())
      : fs_(fs), key_(std::move(key)), data_(std::move(data)) {}
  void Put(const char* data, size_t size) override {
    put_ = true;
    data_.append(data, size);
  }
  // A new file announced: from then on its parts may come by place, into room of their own
  // that a part beyond the size announced never gets.
  void Expect(int64_t size) override {
    if (data_.empty() && !put_ && size > 0) placed_.assign(static_cast<size_t>(size), '\0');
  }
  bool TakesBytesAt() const override { return !placed_.empty() && !put_; }
  void PutAt(int64_t offset, const char* data, size_t size) override {
    placed_by_place_ = true;
    if (offset < 0 || static_cast<size_t>(offset) > placed_.size() || size > placed_.size() - offset) {
      beyond_ = true;
      return;
    }
    std::memcpy(&placed_[static_cast<size_t>(offset)], data, size);
  }
  bool Commit(std::string& error) override {
    if (beyond_) {
      error = "bytes placed beyond the size announced";
      return false;
    }
    if (placed_by_place_) data_.swap(placed_);
    if (fs_.Fails("write", key_, error)) {
      fs_.Store(key_, data_.substr(0, data_.size() / 2));
      return false;
    }
    fs_.Store(key_, data_);
    return !fs_.Fails("flush", key_, error);
  }

 private:
  MemoryFileSystem& fs_;
  std::string key_;
  std::string data_;
  std::string placed_;
  bool put_ = false, placed_by_place_ = false, beyond_ = false;
};

std::unique_ptr<OutputFile> MemoryFileSystem::CreateOutput(const std::string& path, std::string& error) {
  std::string key = Normalize(path);
  if (Fails("open for writing", key, error)) return nullptr;
  auto found = files_.find(key);
  if (!ParentExists(key) || folders_.count(key) || (found != files_.end() && found->second.read_only)) {
    error = "Access denied";
    return nullptr;
  }
  Store(key, std::string());
  return std::unique_ptr<OutputFile>(new MemoryOutputFile(*this, key));
}

std::unique_ptr<OutputFile> MemoryFileSystem::CreateTemporaryFor(const std::string& target, std::string& temporary,
                                                                 std::string& error) {
  temporary = Normalize(target) + ".lfx-new-" + std::to_string(++temporaries_);
  std::string key = temporary;
  if (Fails("open for writing", key, error)) return nullptr;
  if (!ParentExists(key) || files_.count(key) || folders_.count(key)) {
    error = "Access denied";
    return nullptr;
  }
  files_[key] = NewFile(std::string(), false);
  return std::unique_ptr<OutputFile>(new MemoryOutputFile(*this, key));
}

class MemoryFileLock : public FileLock {
 public:
  MemoryFileLock(MemoryFileSystem& fs, std::string key) : fs_(fs), key_(std::move(key)) {}
  ~MemoryFileLock() override {
    fs_.locked_.erase(key_);
    fs_.files_.erase(key_);
  }

 private:
  MemoryFileSystem& fs_;
  std::string key_;
};

std::unique_ptr<FileLock> MemoryFileSystem::LockExclusive(const std::string& path, bool& taken, std::string& error) {
  std::string key = Normalize(path);
  taken = false;
  if (Fails("lock", key, error)) return nullptr;
  if (locked_.count(key)) {
    taken = true;
    error = "Locked by another run";
    return nullptr;
  }
  if (!ParentExists(key)) {
    error = "Path not found";
    return nullptr;
  }
  if (!files_.count(key)) files_[key].data.clear();
  locked_.insert(key);
  return std::unique_ptr<FileLock>(new MemoryFileLock(*this, key));
}

Replaced MemoryFileSystem::PutInPlace(const std::string& from, const std::string& to, std::string& error) {
  std::string source = Normalize(from);
  std::string target = Normalize(to);
  if (Fails("replace", target, error)) return Replaced::kNo;
  auto found = files_.find(source);
  auto old = files_.find(target);
  if (found == files_.end() || folders_.count(target) || (old != files_.end() && old->second.read_only)) {
    error = "Access denied";
    return Replaced::kNo;
  }
  File moved = found->second;
  files_.erase(found);
  moved.written = ++clock_;  // a rename changes the file's change time
  files_[target] = moved;
  // The flush of the folder that holds the new name, which a disk that fails refuses.
  return Fails("flush folder", target, error) ? Replaced::kNotFlushed : Replaced::kYes;
}

bool MemoryFileSystem::CopyReplacing(const std::string& from, const std::string& to, std::string& error) {
  std::string source = Normalize(from);
  std::string target = Normalize(to);
  if (Fails("copy", target, error)) return false;
  auto found = files_.find(source);
  auto old = files_.find(target);
  if (found == files_.end() || !ParentExists(target) || folders_.count(target) ||
      (old != files_.end() && old->second.read_only)) {
    error = "Copy failed";
    return false;
  }
  files_[target] = NewFile(found->second.data, false);
  return true;
}

bool MemoryFileSystem::CreateFolder(const std::string& path) {
  std::string key = Normalize(path);
  std::string ignored;
  if (Fails("create folder", key, ignored)) return false;
  if (folders_.count(key) || files_.count(key) || !ParentExists(key)) return false;
  folders_.insert(key);
  return true;
}

std::vector<std::string> MemoryFileSystem::FileNames(const std::string& folder) {
  std::vector<std::string> names;
  const std::string prefix = Normalize(folder) + "\\";
  for (const auto& file : files_) {
    if (file.first.compare(0, prefix.size(), prefix) == 0 && file.first.find('\\', prefix.size()) == std::string::npos) {
      names.push_back(file.first.substr(prefix.size()));
    }
  }
  return names;
}

bool MemoryFileSystem::RemoveFile(const std::string& path) {
  std::string key = Normalize(path);
  std::string ignored;
  if (Fails("delete", key, ignored)) return false;
  return files_.erase(key) > 0;
}

std::string MemoryFileSystem::FullPath(const std::string& path) { return Normalize(path); }

bool MemoryFileSystem::StampOf(const std::string& path, FileStamp& stamp) {
  std::string key = Normalize(path), ignored;
  if (Fails("stamp", key, ignored)) return false;
  auto found = files_.find(key);
  if (found == files_.end()) return false;
  stamp = FileStamp{0, found->second.id, static_cast<int64_t>(found->second.data.size()), found->second.written,
                    found->second.written};
  return true;
}

void ScriptedUi::ShowBox(Owner owner, const std::string& caption, const std::string& text, Icon icon) {
  boxes.push_back(RecordedBox{owner, caption, text, icon});
}

bool ScriptedUi::AskYesNo(const std::string& caption, const std::string& text) {
  questions.push_back(RecordedBox{Owner::kMainWindow, caption, text, Icon::kNone});
  if (question_answers_.empty()) return false;
  const bool yes = question_answers_.front();
  question_answers_.pop_front();
  return yes;
}

bool ScriptedUi::SelectGameFolder(const std::string& title, std::string& folder) {
  folder_titles.push_back(title);
  if (answers_.empty()) {
    folder.clear();
    return false;
  }
  folder = answers_.front();
  answers_.pop_front();
  return true;
}

}  // namespace lfx
