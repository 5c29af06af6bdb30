/*
 * Builds 64-byte ELF heads in memory and checks the file length that ElfExtent reads from them, or
 * the 0 it gives for a head it refuses.
 */
#include "author/linux_program.h"

#include <gtest/gtest.h>

#include <string>

namespace lfx {
namespace {

// Overwrites `width` bytes in place, lowest byte first; the string must already reach at + width.
void PutLittle(std::string& bytes, size_t at, uint64_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

std::string Header(uint64_t phoff, uint16_t phentsize, uint16_t phnum, uint64_t shoff, uint16_t shentsize,
                   uint16_t shnum) {
  std::string head(64, '\0');
  // The literal is split because \x7FE would be read as one hex escape. The bytes 2 and 1 behind
  // the mark say 64-bit and little-endian.
  head.replace(0, 6, "\x7F" "ELF\x02\x01");
  PutLittle(head, 0x20, phoff, 8);
  PutLittle(head, 0x28, shoff, 8);
  PutLittle(head, 0x36, phentsize, 2);
  PutLittle(head, 0x38, phnum, 2);
  PutLittle(head, 0x3A, shentsize, 2);
  PutLittle(head, 0x3C, shnum, 2);
  return head;
}

TEST(LinuxProgram, TheFileEndsWhereItsHeaderTablesEnd) {
  // The section headers stand last, as the linker and strip lay them out.
  EXPECT_EQ(ElfExtent(Header(64, 56, 13, 450000, 64, 30)), 450000 + 64 * 30);
  // A stripped file without section headers ends with its program headers.
  EXPECT_EQ(ElfExtent(Header(64, 56, 13, 0, 64, 0)), 64 + 56 * 13);
  // Apart from the last, each head is the accepted one with a single thing spoiled, so the 0 can
  // be put down to that.
  struct Refused {
    const char* why;
    std::string head;
  } refused[] = {
      {"too short", Header(64, 56, 13, 450000, 64, 30).substr(0, 63)},
      {"no ELF mark", "MZ" + Header(64, 56, 13, 450000, 64, 30).substr(2)},
      {"32-bit", Header(64, 56, 13, 450000, 64, 30).replace(4, 1, "\x01")},
      {"big-endian", Header(64, 56, 13, 450000, 64, 30).replace(5, 1, "\x02")},
      {"past any file", Header(64, 56, 13, uint64_t{1} << 63, 64, 30)},
  };
  for (const Refused& r : refused) EXPECT_EQ(ElfExtent(r.head), 0) << r.why;
}

}  // namespace
}  // namespace lfx
