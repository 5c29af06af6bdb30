#include "author/replacing_write.h"

#include <vector>

#include "system/safe_output.h"

namespace lfx {

bool WriteReplacing(FileSystem& fs, const std::string& path, BytesMaker& maker, std::string& error) {
  // The one way every output is written: a temporary beside it, renamed over it once whole,
  // never in the place of a device, a pipe or a folder. A maker that fails leaves no temporary.
  SafeOutput output(fs, nullptr);
  return output.Open(path, {}, error) && maker.Make(output.file(), error) && output.Finish(error);
}

bool WriteReplacing(FileSystem& fs, const std::string& path, const std::string& bytes, std::string& error) {
  return WriteOutput(fs, nullptr, path, {}, {bytes}, error);
}

bool IsOneOf(FileSystem& fs, const std::string& output, std::initializer_list<const std::string*> inputs) {
  if (!fs.IsFile(output)) return false;
  std::vector<std::string> named;
  for (const std::string* input : inputs) {
    if (input && !input->empty()) named.push_back(*input);
  }
  // A regular file is refused only for being one of them, by device and file, links and all.
  return !OutputRefusal(fs, output, named).empty();
}

}  // namespace lfx
