// Every file a run writes beside the game's own (a standalone patcher, a list, a GXT file
// made from a dump) is written as a save is: into a temporary file beside it, flushed, then
// renamed over it, so the name holds the old file or the whole new one and never a part. It
// never replaces a file the same run reads, nor anything but a regular file: a device, a
// pipe or a socket is written to, not replaced, and a folder is no file.
#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "system/run_control.h"
#include "system/system.h"

namespace lfx {

// Why `path` may not be written by a run that reads `inputs` ("" when it may): it names
// something other than a regular file, or the same file as one of them.
std::string OutputRefusal(FileSystem& fs, const std::string& path, const std::vector<std::string>& inputs);

class SafeOutput {
 public:
  // `control`, when given, is asked before the rename: a run the user asked to end leaves
  // the target as it was.
  SafeOutput(FileSystem& fs, RunControl* control) : fs_(fs), control_(control) {}
  ~SafeOutput();
  SafeOutput(const SafeOutput&) = delete;
  SafeOutput& operator=(const SafeOutput&) = delete;

  // Refuses the target (OutputRefusal) or creates the temporary file; false with `error`.
  bool Open(const std::string& path, const std::vector<std::string>& inputs, std::string& error);
  // Where the bytes go, once Open succeeded.
  OutputFile& file() { return *file_; }
  // Flushes the temporary file and puts it in the target's place; false with `error` when
  // that failed or the user asked the run to end (stopped()). The temporary is gone either way.
  bool Finish(std::string& error);
  bool stopped() const { return stopped_; }

 private:
  void Discard();

  FileSystem& fs_;
  RunControl* control_;
  std::string path_, temporary_;
  std::unique_ptr<OutputFile> file_;
  bool stopped_ = false;
};

// The pieces, one behind the other, as the file `path`, through a SafeOutput; `stopped` (when
// given) tells whether it ended because the user asked.
bool WriteOutput(FileSystem& fs, RunControl* control, const std::string& path, const std::vector<std::string>& inputs,
                 std::initializer_list<std::string_view> pieces, std::string& error, bool* stopped = nullptr);

}  // namespace lfx
