// Large blocks that are about to be written whole get their memory in one step. The system
// hands out a block's pages one fault at a time when they are first touched, which on Linux
// costs about as much again as filling them; asking for them all at once costs less.
#pragma once
#include <cstddef>

namespace lfx {

// The pages the hints act on: the machine's own on x86, where they are 4 KiB; elsewhere
// 64 KiB, which is a whole number of pages of every size such machines have (4, 16 or 64 KiB).
#if defined(__x86_64__) || defined(__i386__)
constexpr size_t kHintPage = 4096;
#else
constexpr size_t kHintPage = 65536;
#endif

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
