// Files on Windows, named in UTF-8 and reached through the wide file API.
#pragma once
#include "system/system.h"

namespace lfx {

class Win32FileSystem : public FileSystem {
 public:
  bool IsFile(const std::string& path) override;
  bool IsDirectory(const std::string& path) override;
  bool IsReadOnly(const std::string& path) override;
  bool ReadWholeUpTo(const std::string& path, int64_t limit, std::string& data, std::string& error) override;
  std::unique_ptr<OutputFile> CreateOutput(const std::string& path, std::string& error) override;
  std::unique_ptr<OutputFile> CreateTemporaryFor(const std::string& target, std::string& temporary,
                                                 std::string& error) override;
  Replaced PutInPlace(const std::string& from, const std::string& to, std::string& error) override;
  bool CopyReplacing(const std::string& from, const std::string& to, std::string& error) override;
  bool CopyBeside(const std::string& from, const std::string& beside, std::string& temporary,
                  std::string& error) override;
  bool StampOf(const std::string& path, FileStamp& stamp) override;
  bool CreateFolder(const std::string& path) override;
  std::vector<std::string> FileNames(const std::string& folder) override;
  bool RemoveFile(const std::string& path) override;
  std::unique_ptr<FileLock> LockExclusive(const std::string& path, bool& taken, std::string& error) override;
  std::string FullPath(const std::string& path) override;
  // Windows names files without regard to case.
  std::string FileKey(const std::string& path) override;
};

// The full path of `path` from the current folder; `path` itself when it has none.
std::string FullPathOf(const std::string& path);

// The system's text for the calling thread's last error.
std::string LastErrorText();

}  // namespace lfx
