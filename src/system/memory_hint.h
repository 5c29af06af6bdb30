// Large blocks that are about to be written whole get their memory in one step. The system
// hands out a block's pages one fault at a time when they are first touched, which on Linux
// costs about as much again as filling them; asking for them all at once costs less.
#pragma once
#include <cstddef>

namespace lfx {

// A hint only: nothing changes if the system cannot or will not. Each program links the
// implementation of its machine.
void PrepareToWrite(void* data, size_t size);
// The memory of blocks freed so far goes back to the system, where the program would keep
// it for blocks to come: for after a step whose large blocks nothing later takes again.
void GiveBackFreedMemory();
// The bytes of the block are of no further use: the system may take its pages back, after
// which the block reads as zeros. Only whole pages inside it.
void DiscardContents(void* data, size_t size);

}  // namespace lfx
