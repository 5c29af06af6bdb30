/*
 * Advises the system about memory the program is done with or about to fill. These are hints:
 * results are ignored, and where the platform lacks the call nothing happens.
 */
#include "system/memory_hint.h"

#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace lfx {

void DiscardContents(void* data, size_t size) {
#if defined(__linux__)
  constexpr uintptr_t kPage = 4096;
  // Rounds inward, so neighbours sharing an edge page keep their bytes: address 5000 with size
  // 10000 drops only 8192 to 12288.
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kPage - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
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
  constexpr uintptr_t kPage = 4096;
  constexpr size_t kWorthIt = size_t{1} << 20;
  // Below 1 MiB the pages are left to their first touch.
  if (size < kWorthIt) return;
  // The system takes whole pages; the two at the block's edges are left to their first touch.
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kPage - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace lfx
