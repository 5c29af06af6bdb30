// The Linux program as a patcher's base. Its list begins at the plain size when the program
// fits within it; a build with its debug information is longer than that and carries no list
// (its sections end where the file does).
#pragma once
#include <cstdint>
#include <string_view>

namespace lfx {

// Where the ELF file whose first bytes are `head` ends by its own headers (the section and
// program header tables, which the linker and strip put last); 0 when `head` is no 64-bit ELF
// header.
int64_t ElfExtent(std::string_view head);

// How many leading bytes ElfExtent reads.
constexpr int64_t kElfHeaderSize = 64;

}  // namespace lfx
