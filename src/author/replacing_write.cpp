#include "author/replacing_write.h"

namespace lfx {

bool WriteReplacing(FileSystem& fs, const std::string& path, BytesMaker& maker, std::string& error) {
  // The temporary would be put in the place of a device, a pipe or a folder: the name would
  // then be a plain file, and whatever read or wrote through it before would not any more.
  FileStamp stamp;
  if (fs.StampOf(path, stamp) && !fs.IsFile(path)) {
    error = "it is not a plain file (a device, a pipe or a folder); the file is written to a plain file only";
    return false;
  }
  std::string temporary;
  std::unique_ptr<OutputFile> file = fs.CreateTemporaryFor(path, temporary, error);
  if (!file) return false;
  bool written = maker.Make(*file, error) && file->Commit(error);
  file.reset();
  written = written && fs.Replace(temporary, path, error);
  if (!written) fs.RemoveFile(temporary);
  return written;
}

bool WriteReplacing(FileSystem& fs, const std::string& path, const std::string& bytes, std::string& error) {
  struct Whole : BytesMaker {
    explicit Whole(const std::string& b) : bytes(b) {}
    bool Make(ByteSink& sink, std::string&) override {
      sink.Expect(static_cast<int64_t>(bytes.size()));
      sink.Put(bytes.data(), bytes.size());
      return true;
    }
    const std::string& bytes;
  } whole(bytes);
  return WriteReplacing(fs, path, whole, error);
}

bool IsOneOf(FileSystem& fs, const std::string& output, std::initializer_list<const std::string*> inputs) {
  if (!fs.IsFile(output)) return false;
  const std::string key = fs.FileKey(output);
  for (const std::string* input : inputs) {
    if (input && !input->empty() && fs.IsFile(*input) && fs.FileKey(*input) == key) return true;
  }
  return false;
}

}  // namespace lfx
