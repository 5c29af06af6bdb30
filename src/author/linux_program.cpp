/*
 * Works out from an ELF header alone where the file ends: at the further end of its two header
 * tables.
 */
#include "author/linux_program.h"

namespace lfx {
namespace {

uint64_t Little(std::string_view bytes, size_t at, size_t width) {
  uint64_t value = 0;
  for (size_t i = width; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

int64_t ElfExtent(std::string_view head) {
  // ELF64, little-endian: the only kind the Linux program is built as.
  if (head.size() < static_cast<size_t>(kElfHeaderSize) || head.compare(0, 4, "\x7F" "ELF") != 0 || head[4] != 2 ||
      head[5] != 1) {
    return 0;
  }
  // A table ends at its offset plus entry size times count: 0x1000 + 56 * 10 = 0x1230.
  const uint64_t program_headers = Little(head, 0x20, 8) + Little(head, 0x36, 2) * Little(head, 0x38, 2);
  const uint64_t section_headers = Little(head, 0x28, 8) + Little(head, 0x3A, 2) * Little(head, 0x3C, 2);
  const uint64_t extent = program_headers > section_headers ? program_headers : section_headers;
  // An extent beyond 2^62 gives 0, so the cast cannot turn negative.
  return extent > (uint64_t{1} << 62) ? 0 : static_cast<int64_t>(extent);
}

}  // namespace lfx
