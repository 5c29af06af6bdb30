#include "system/memory_hint.h"

namespace lfx {

// The Windows program's files are small enough that first-touch faults do not matter.
void PrepareToWrite(void* data, size_t size) {
  (void)data;
  (void)size;
}

void GiveBackFreedMemory() {}

void DiscardContents(void* data, size_t size) {
  (void)data;
  (void)size;
}

}  // namespace lfx
