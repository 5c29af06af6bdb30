// An in-memory platform for tests and fuzzing: a file system whose k-th operation can be
// made to fail, recorded boxes and log lines, and scripted answers to the folder question.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "system/clock.h"
#include "system/run_control.h"
#include "system/side_work.h"
#include "system/system.h"

namespace lfx {

class MemoryFileSystem : public FileSystem {
 public:
  explicit MemoryFileSystem(std::string working_folder = "C:\\work");
  // Names that differ only in letter case name one file, as on Windows. Call it first.
  void IgnoreCase() {
    ignore_case_ = true;
    PutFolder(working_folder_);
  }

  // Set-up for tests; these do not count as operations.
  void PutFile(const std::string& path, const std::string& data, bool read_only = false);
  void PutFolder(const std::string& path);
  bool GetFile(const std::string& path, std::string& data) const;
  std::vector<std::string> FilePaths() const;  // normalised, sorted
  std::string Normalize(const std::string& path) const;

  // The scripted side work runs every task where it is started, so tasks may share this file
  // system with the run; a test that gives the run real threads says they may not.
  void KeepFromHelpers() { shared_with_helpers_ = false; }
  bool SharedWithHelpers() const override { return shared_with_helpers_; }
  // The operation numbered `k` (from 1) fails; 0 lets every operation succeed.
  void FailOperation(int k) { fail_at_ = k; }
  int OperationCount() const { return operations_; }
  const std::string& FailedOperation() const { return failed_operation_; }
  const std::string& FailedPath() const { return failed_path_; }
  // Every operation in order, as "what path" (set-up and the lock's end not included).
  const std::vector<std::string>& Journal() const { return journal_; }
  // Another program writes the file in place: same file, new bytes, a new stamp.
  void WriteInPlace(const std::string& path, const std::string& data);
  // The same bytes in place without a new stamp, as a write within the stamp's granularity
  // that keeps the size and puts the time back: only the bytes tell.
  void WriteInPlaceUnstamped(const std::string& path, const std::string& data) { files_[Normalize(path)].data = data; }
  // Whether two paths name one file (a second name, as a hard link gives).
  bool SameFile(const std::string& a, const std::string& b) const;
  // Called once, at the next operation on `path` of the kind `what` ("replace", "copy" ...):
  // another program's move at the moment the run makes its own.
  void BeforeOperation(const std::string& what, const std::string& path, std::function<void()> act) {
    before_what_ = what + " " + Normalize(path);
    before_ = std::move(act);
  }

  bool IsFile(const std::string& path) override;
  bool IsDirectory(const std::string& path) override;
  bool IsReadOnly(const std::string& path) override;
  bool ReadWholeUpTo(const std::string& path, int64_t limit, std::string& data, std::string& error) override;
  std::unique_ptr<OutputFile> CreateOutput(const std::string& path, std::string& error) override;
  std::unique_ptr<OutputFile> CreateTemporaryFor(const std::string& target, std::string& temporary,
                                                 std::string& error) override;
  Replaced PutInPlace(const std::string& from, const std::string& to, std::string& error) override;
  bool CopyReplacing(const std::string& from, const std::string& to, std::string& error) override;
  bool CreateFolder(const std::string& path) override;
  std::vector<std::string> FileNames(const std::string& folder) override;
  bool RemoveFile(const std::string& path) override;
  std::unique_ptr<FileLock> LockExclusive(const std::string& path, bool& taken, std::string& error) override;
  std::string FullPath(const std::string& path) override;
  bool StampOf(const std::string& path, FileStamp& stamp) override;

  // Another run holds the lock on `path` (a test's stand-in for a second process).
  void HoldLock(const std::string& path) { locked_.insert(Normalize(path)); }
  bool IsLocked(const std::string& path) const { return locked_.count(Normalize(path)) > 0; }

 private:
  friend class MemoryOutputFile;
  friend class MemoryFileLock;
  struct File {
    std::string data;
    bool read_only = false;
    uint64_t id = 0;        // which file: moves with a rename, new for a new file
    int64_t written = 0;    // the change that last wrote it, as its time stamp
  };
  // A new file's identity; a file's id and stamp times change as real ones would.
  File NewFile(const std::string& data, bool read_only) { return File{data, read_only, ++ids_, ++clock_}; }
  // Counts one operation; true when it is the one that must fail.
  bool Fails(const std::string& what, const std::string& path, std::string& error);
  void Store(const std::string& normalized, const std::string& data) {
    File& file = files_[normalized];
    if (file.id == 0) file.id = ++ids_;
    file.data = data;
    file.written = ++clock_;
  }
  bool ParentExists(const std::string& normalized) const;

  std::string working_folder_;
  bool ignore_case_ = false;
  std::map<std::string, File> files_;
  std::set<std::string> folders_;
  std::set<std::string> locked_;
  int temporaries_ = 0;
  uint64_t ids_ = 0;
  int64_t clock_ = 0;
  std::vector<std::string> journal_;
  std::string before_what_;
  std::function<void()> before_;
  int fail_at_ = 0;
  bool shared_with_helpers_ = true;
  int operations_ = 0;
  std::string failed_operation_;
  std::string failed_path_;
};

struct RecordedBox {
  Owner owner;
  std::string caption;
  std::string text;
  Icon icon;
};

class ScriptedUi : public Ui {
 public:
  // Answers to the folder question in order; when they run out, the user cancels.
  void AnswerFolder(const std::string& folder) { answers_.push_back(folder); }

  void ShowBox(Owner owner, const std::string& caption, const std::string& text, Icon icon) override;
  // Answers to the questions in order; when they run out, the answer is No.
  void AnswerQuestion(bool yes) { question_answers_.push_back(yes); }

  void LogLine(const std::string& text) override { log.push_back(text); }
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  bool SelectGameFolder(const std::string& title, std::string& folder) override;
  void NotAGameFolder(const std::string& folder) override { refused_folders.push_back(folder); }
  void CloseMainWindow() override { ++close_requests; }
  void TerminateWithoutWindow() override { ++terminate_requests; }

  std::vector<RecordedBox> boxes;
  std::vector<std::string> log;
  std::vector<std::string> folder_titles;
  std::vector<std::string> refused_folders;
  std::vector<RecordedBox> questions;  // with Icon::kNone
  int close_requests = 0;
  int terminate_requests = 0;

 private:
  std::deque<std::string> answers_;
  std::deque<bool> question_answers_;
};

// A user who asks the run to stop: the k-th question whether to stop (from 1) and every
// one after it are answered yes; 0 never stops. The steps named are recorded.
// Says it runs work alongside, so that the core does what it does on the console, but runs
// it where it is started: the tests stay in one thread and in one order.
class ScriptedSideWork : public SideWork {
 public:
  bool Alongside() const override { return true; }
  // Lists of a test's size take the same ways, split as a machine of four processors has them.
  int LinesWorthATask() const override { return 0; }
  int64_t BytesWorthATask() const override { return 0; }
  int Helpers() const override { return 3; }
};

// A clock that says what the test set, and stays there.
class ScriptedClock : public Clock {
 public:
  int64_t Now() override { return now; }
  int64_t now = 0;
};

class ScriptedRunControl : public RunControl {
 public:
  void StopAtQuestion(int k) { stop_at_ = k; }
  bool StopRequested() override {
    ++questions_;
    return stop_at_ > 0 && questions_ >= stop_at_;
  }
  void Doing(const std::string& step) override { steps.push_back(step); }
  int Questions() const { return questions_; }

  std::vector<std::string> steps;

 private:
  int stop_at_ = 0;
  int questions_ = 0;
};

}  // namespace lfx
