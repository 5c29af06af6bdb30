/*
 * Open checks the target and creates a temporary file, the caller fills it, and Finish commits it
 * and renames it over the target. While file_ is set, a temporary awaits removal, so the
 * destructor cleans up when Finish is never reached. WriteOutput runs that whole sequence.
 */
#include "system/safe_output.h"

namespace lfx {

std::string OutputRefusal(FileSystem& fs, const std::string& path, const std::vector<std::string>& inputs) {
  if (fs.IsOtherThanFile(path)) return "it is not a regular file (a folder, a device, a pipe or a socket)";
  FileStamp target;
  if (!fs.StampOf(path, target)) return std::string();  // a new name
  for (const std::string& input : inputs) {
    FileStamp read;
    // Device and file number are compared, not paths, so an input reached by another spelling is
    // still caught.
    if (fs.StampOf(input, read) && read.device == target.device && read.file == target.file) {
      return "it is " + input + ", which this run reads";
    }
  }
  return std::string();
}

SafeOutput::~SafeOutput() { Discard(); }

void SafeOutput::Discard() {
  if (!file_) return;
  file_.reset();
  fs_.RemoveFile(temporary_);
}

bool SafeOutput::Open(const std::string& path, const std::vector<std::string>& inputs, std::string& error) {
  error = OutputRefusal(fs_, path, inputs);
  if (!error.empty()) return false;
  path_ = path;
  file_ = fs_.CreateTemporaryFor(path, temporary_, error);
  return file_ != nullptr;
}

bool SafeOutput::Finish(std::string& error) {
  if (!file_) return false;
  const bool committed = file_->Commit(error);
  // Asked after the commit, the last moment at which stopping leaves the target untouched.
  if (committed && control_ && control_->StopRequested()) {
    stopped_ = true;
    error = "the run was asked to stop";
  }
  if (!committed || stopped_) {
    Discard();
    return false;
  }
  // With file_ empty the destructor removes nothing more, so a failed rename must remove the
  // temporary itself.
  file_.reset();
  if (fs_.Replace(temporary_, path_, error)) return true;
  fs_.RemoveFile(temporary_);
  return false;
}

bool WriteOutput(FileSystem& fs, RunControl* control, const std::string& path, const std::vector<std::string>& inputs,
                 std::initializer_list<std::string_view> pieces, std::string& error, bool* stopped) {
  SafeOutput output(fs, control);
  bool written = output.Open(path, inputs, error);
  if (written) {
    for (std::string_view piece : pieces) output.file().Put(piece.data(), piece.size());
    written = output.Finish(error);
  }
  if (stopped) *stopped = output.stopped();
  return written;
}

}  // namespace lfx
