#include "author/imported_list.h"

#include <gtest/gtest.h>

#include "support/helpers_in_line.h"
#include "support/test_sinks.h"

namespace lfx {
namespace {

PoImport Imported(const std::vector<std::string>& lines) {
  PoImport import;
  import.parts.emplace_back();
  for (const std::string& line : lines) import.parts.back() += line + "\r\n";
  size_t at = 0;
  for (const std::string& line : lines) {
    import.lines.push_back(std::string_view(import.parts.back()).substr(at, line.size()));
    at += line.size() + 2;
  }
  return import;
}

// In order or by place, sorted already or not: the version and type lines, then the lines as
// a run sorts them, each ended by CR LF.
TEST(ImportedListTest, TheLinesInTheOrderOfARunByPlaceOrInOrder) {
  std::vector<std::string> sorted, shuffled;
  for (int i = 0; i < 3000; ++i) sorted.push_back("spanish.T" + std::to_string(i / 1000) + ".K" + std::to_string(10000 + i) + "=text");
  shuffled = sorted;
  for (size_t i = 0; i < shuffled.size(); ++i) std::swap(shuffled[i], shuffled[(i * 7919) % shuffled.size()]);
  std::string expected = "950\r\nVC\r\n";
  for (const std::string& line : sorted) expected += line + "\r\n";
  HelpersInLine side(3);
  for (const auto* lines : {&sorted, &shuffled}) {
    const PoImport import = Imported(*lines);
    std::string error;
    Gathered gathered;
    EXPECT_TRUE(ImportedList(import, true, nullptr).Make(gathered, error));
    EXPECT_EQ(gathered.bytes, expected);
    Placed placed;
    EXPECT_TRUE(ImportedList(import, true, &side).Make(placed, error));
    EXPECT_EQ(placed.bytes, expected);
    EXPECT_EQ(placed.expected, static_cast<int64_t>(expected.size()));
    // The header and a piece for each of the four writers; a build in one thread puts in order.
    EXPECT_EQ(placed.pieces, HelpersOf(&side) > 0 ? 5 : 0);
  }
  Gathered g3;
  std::string error;
  EXPECT_TRUE(ImportedList(Imported({}), false, nullptr).Make(g3, error));
  EXPECT_EQ(g3.bytes, "950\r\nG3\r\n");
}

}  // namespace
}  // namespace lfx
