// Memory a program about to end gives back to the system on its helpers. At the exit the
// system takes a process's pages back one by one in a single thread, which for a large run
// takes about a tenth of it; taken back on several threads it costs a fraction of that.
#pragma once
#include <cstddef>
#include <vector>

#include "system/side_work.h"

namespace lfx {

struct MemoryBlock {
  void* data;
  size_t size;
};

// The blocks' bytes are of no further use: their whole pages go back to the system, shared
// out among the helpers by their bytes, and read as zeros afterwards. Nothing happens without
// helpers (the exit does the same work in one thread) or for less than a task's worth.
void GiveBackTogether(const std::vector<MemoryBlock>& blocks, SideWork* side);

}  // namespace lfx
