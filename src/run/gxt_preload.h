// The GXT file a run will load first, read while the list is being sorted. The run takes it
// instead of reading the file again only when it is still the very file that was read; the
// user sees nothing of the read ahead, and whatever it met the run meets again on its own.
#pragma once
#include <memory>
#include <string>

#include "base/shared_bytes.h"
#include "gxt/gxt_format.h"
#include "store/table_store.h"
#include "system/side_work.h"
#include "system/system.h"

namespace lfx {

struct Context;
class PatchList;

class GxtPreload : public SideTask {
 public:
  // The file's tables are read on `side`'s helpers too, where it has them.
  GxtPreload(FileSystem& fs, std::string path, SideWork* side = nullptr) : fs_(fs), path_(std::move(path)), side_(side) {}
  void Run() override;

  // The store, the bytes and the read's result of the file at `path`, when it was read whole
  // and `now` is the stamp it had before it was read.
  bool Take(const std::string& path, const FileStamp& now, TableStore& store, SharedBytes& bytes, GxtReadResult& result);

 private:
  FileSystem& fs_;
  const std::string path_;
  SideWork* const side_;
  bool read_ = false;
  GxtReadResult result_;
  FileStamp stamp_;
  SharedBytes bytes_;
  TableStore store_;
};

// Starts reading the first file the list names, when the machine can read it alongside and
// the game folder is known. `list` is the list as loaded, before its sort.
void StartGxtPreload(Context& context, const PatchList& list);
// Comes back once the read has ended: the file system is the caller's alone again.
void FinishGxtPreload(Context& context);

}  // namespace lfx
