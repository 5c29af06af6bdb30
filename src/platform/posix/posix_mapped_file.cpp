#include "platform/posix/posix_mapped_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace lfx {
namespace {

// Its pages are the page cache's: letting them go costs nothing but the mapping, and reading
// maps them again.
class MappedFile : public ByteView {
 public:
  MappedFile(void* at, size_t length) : ByteView(std::string_view(static_cast<const char*>(at), length)), address_(at) {}
  ~MappedFile() override { ::munmap(address_, size()); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  void Unload(size_t offset, size_t length) const override {
    // Whole pages only, the ones the range touches: a neighbour's bytes read back the same.
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    if (offset >= size()) return;
    const size_t end = offset + std::min(length, size() - offset);
    const size_t first = offset / page * page;
    ::madvise(static_cast<char*>(address_) + first, end - first, MADV_DONTNEED);
  }

 private:
  void* address_;
};

}  // namespace

SharedBytes MapReadOnly(int fd, size_t size, bool& changed) {
  changed = false;
  void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (address == MAP_FAILED) return nullptr;
  struct stat after;
  if (::fstat(fd, &after) != 0 || static_cast<size_t>(after.st_size) != size) {
    ::munmap(address, size);
    changed = true;
    return nullptr;
  }
  return std::make_shared<const MappedFile>(address, size);
}

}  // namespace lfx
