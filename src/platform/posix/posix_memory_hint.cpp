#include "system/memory_hint.h"

#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace lfx {
namespace {

#if defined(__linux__)
// The system takes whole pages: those that lie wholly inside the block get `advice`, the two
// at its edges are left as they are.
void AdviseWholePages(void* data, size_t size, int advice) {
  constexpr uintptr_t kPage = kHintPage;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kPage - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, advice);
}
#endif

}  // namespace

void DiscardContents(void* data, size_t size) {
#if defined(__linux__)
  AdviseWholePages(data, size, MADV_DONTNEED);
#else
  (void)data;
  (void)size;
#endif
}

void GiveBackFreedMemory() {
#if defined(__GLIBC__)
  ::malloc_trim(0);
#endif
}

void PrepareToWrite(void* data, size_t size) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  constexpr size_t kWorthIt = size_t{1} << 20;
  if (size >= kWorthIt) AdviseWholePages(data, size, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace lfx
