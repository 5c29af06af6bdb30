#include "store/byte_order.h"

#include <gtest/gtest.h>

#include <string>

namespace lfx {
namespace {

// Eight bytes from `at` on, most significant first, zeros past the end: the definition the
// fast reads of short names must keep, for every length and every byte value's high bit.
uint64_t OrderByBytes(std::string_view bytes, size_t at) {
  uint64_t order = 0;
  for (size_t i = at; i < at + 8; ++i) order = order << 8 | (i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u);
  return order;
}

TEST(ByteOrder, EightBytesOfEveryLengthAndPlace) {
  const std::string bytes = "\x81" "AB\xFF" "CDEF\x7F" "GHIJ\x80" "K";
  for (size_t size = 0; size <= bytes.size(); ++size) {
    // A view that ends inside the string: nothing behind its end may count.
    const std::string_view view(bytes.data(), size);
    for (size_t at = 0; at <= size + 2; ++at) {
      EXPECT_EQ(OrderOfEightBytes(view, at), OrderByBytes(view, at)) << "size " << size << " at " << at;
    }
  }
  char written[8];
  BytesOfOrder(OrderOfEightBytes("KEY"), written);
  EXPECT_EQ(std::string(written, 8), std::string("KEY\0\0\0\0\0", 8));
}

TEST(ByteOrder, SameNameIsEqualBytes) {
  const std::string names[] = {"", "A", "a", "MAIN", "MAIN2", "MAIX", std::string("A\0", 2), std::string("A\0\0", 3),
                               "ABCDEFGH", "ABCDEFGI", "ABCDEFGHI", "ABCDEFGHJ", "\xFF"};
  for (const std::string& a : names) {
    for (const std::string& b : names) EXPECT_EQ(SameName(a, b), a == b) << a << " / " << b;
  }
}

}  // namespace
}  // namespace lfx
