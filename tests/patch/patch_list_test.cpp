/*
 * Checks how PatchList cuts a text into lines, joins them again and guards its indexes. SetText
 * fills the list, and Lines, Text or Get reads the outcome.
 */
#include "patch/patch_list.h"

#include <gtest/gtest.h>

namespace lfx {
namespace {

using Lines = std::vector<std::string>;

// CR LF counts as one line end but LF CR as two, so "a", LF, CR gives an empty second line. An end
// at the very end opens no further line. A NUL ends the whole list; those cases pass a length
// because a plain literal would stop there.
TEST(PatchList, SplitsAtEveryKindOfLineEnd) {
  struct Case {
    std::string text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"a\n\nb\r\r", {"a", "", "b", ""}},
      {"\n", {""}},
      {"a\n\r", {"a", ""}},
      {std::string("950\r\nVC\0after", 13), {"950", "VC"}},
      {std::string("\0VC", 3), {}},
  };
  for (const Case& c : cases) {
    PatchList list;
    list.SetText(c.text);
    EXPECT_EQ(list.Lines(), c.lines) << "text of " << c.text.size() << " bytes";
  }
}

TEST(PatchList, TextEndsEveryLineWithCrLf) {
  PatchList list;
  list.SetText("950\nVC\rf.t.k=x");
  EXPECT_EQ(list.Text(), "950\r\nVC\r\nf.t.k=x\r\n");
  PatchList empty;
  EXPECT_EQ(empty.Text(), "");
}

TEST(PatchList, IndexErrors) {
  PatchList list;
  list.SetText("a\nb");
  std::string line;
  EXPECT_TRUE(list.Get(1, line).ok());
  EXPECT_EQ(line, "b");
  Status outside = list.Get(2, line);
  EXPECT_FALSE(outside.ok());
  EXPECT_TRUE(outside.needs_report());
  EXPECT_EQ(outside.message(), "List index out of bounds (2)");
  EXPECT_FALSE(list.Get(-1, line).ok());
  // Insert accepts an index equal to the count and appends, while Get and Delete need a line that
  // exists. Refused calls leave the list as it was.
  EXPECT_TRUE(list.Insert(2, "end").ok());
  EXPECT_FALSE(list.Insert(4, "far").ok());
  EXPECT_FALSE(list.Delete(3).ok());
  EXPECT_EQ(list.Lines(), (Lines{"a", "b", "end"}));
}

}  // namespace
}  // namespace lfx
