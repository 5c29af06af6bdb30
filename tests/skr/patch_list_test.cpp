#include "skr/patch_list.h"
#include "skr/table_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "fakes/scripted_platform.h"

namespace lfx {
namespace {

using Lines = std::vector<std::string>;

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
  ScriptedSideWork helpers;
  for (const Case& c : cases) {
    PatchList list, split;
    list.SetText(c.text);
    EXPECT_EQ(list.Lines(), c.lines) << "text of " << c.text.size() << " bytes";
    split.SetText(ShareBytes(c.text), &helpers, 0);
    EXPECT_EQ(split.Lines(), c.lines) << "split, text of " << c.text.size() << " bytes";
  }
}

// A large list is split in stretches that begin at a line's start: wherever the stretches
// would begin (inside a CR LF, on a zero byte, behind one), the lines are the same.
TEST(PatchList, SplitsInStretchesAsInOne) {
  std::mt19937 random(41);
  const char pieces[] = {'a', 'b', '\r', '\n', '\0'};
  ScriptedSideWork helpers;
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 60);
    for (int i = 0; i < length; ++i) text += pieces[random() % (round % 4 == 0 ? 5 : 4)];
    PatchList whole, split;
    whole.SetText(text);
    split.SetText(ShareBytes(text), &helpers, 0);
    ASSERT_EQ(split.Lines(), whole.Lines()) << round;
  }
}

// Line ends are looked for many bytes at a time: lines of every length end where they end,
// whichever end they have, and a zero byte ends the list wherever it stands.
TEST(PatchList, LinesOfEveryLengthSplitAtTheirEnd) {
  auto line_of = [](int length) {
    std::string line;
    for (int i = 0; i < length; ++i) line += static_cast<char>('a' + (i * 7 + length) % 26);
    return line;
  };
  for (const std::string end : {std::string("\r"), std::string("\n"), std::string("\r\n")}) {
    Lines lines;
    std::string text;
    for (int length = 0; length <= 40; ++length) {
      lines.push_back(line_of(length));
      text += lines.back() + end;
    }
    PatchList list;
    list.SetText(text);
    EXPECT_EQ(list.Lines(), lines) << end.size();
  }
  for (int length = 0; length <= 40; ++length) {
    PatchList list;
    list.SetText(line_of(length) + std::string(1, '\0') + "after\r\n");
    EXPECT_EQ(list.Lines(), length == 0 ? Lines{} : Lines{line_of(length)}) << length;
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
  EXPECT_TRUE(list.Insert(2, "end").ok());
  EXPECT_FALSE(list.Insert(4, "far").ok());
  EXPECT_FALSE(list.Delete(3).ok());
  EXPECT_EQ(list.Lines(), (Lines{"a", "b", "end"}));
}

// Changes near the front move the lines before them, changes further back the lines after
// them; either way the list must read like a plain vector that was changed the same way,
// sorted or not, and however often its room in front runs out.
TEST(PatchList, InsertsAndDeletesAnywhereLikeAVector) {
  std::mt19937 random(11);
  PatchList list;
  list.SetText("950\nVC\nf.T.b=2\nf.T.a=1\nf.T.c=3\nf.T.d=4");
  Lines model = list.Lines();
  for (int step = 0; step < 400; ++step) {
    const int count = list.Count();
    const int choice = static_cast<int>(random() % 8);
    if (choice < 4 || count == 0) {
      const int index = choice == 0 ? 0 : choice == 1 ? 2 : choice == 2 ? count : static_cast<int>(random() % (count + 1));
      const std::string line = "n" + std::to_string(step);
      ASSERT_TRUE(list.Insert(index, line).ok());
      model.insert(model.begin() + index, line);
    } else if (choice < 7) {
      const int index = choice == 4 ? 0 : choice == 5 ? count - 1 : static_cast<int>(random() % count);
      ASSERT_TRUE(list.Delete(index).ok());
      model.erase(model.begin() + index);
    } else {
      list.Sort();
      std::sort(model.begin(), model.end());
    }
    ASSERT_EQ(list.Lines(), model) << "step " << step;
  }
  std::string line;
  ASSERT_TRUE(list.Get(list.Count() - 1, line).ok());
  EXPECT_EQ(line, model.back());
}

// The sort looks at a few bytes behind what all lines share and at the rest only on a tie, so
// the cases are lines alike in that window and apart behind it, lines ending inside it,
// bytes above 127, empty lines and duplicates; each must come out as a plain sort has it.
TEST(PatchList, SortsInByteOrderWhateverTheLinesShare) {
  std::mt19937 random(7);
  const std::vector<std::string> parts = {"", "A", "AB", "MAIN", "T1", "T10", "\xE9", "\x80Z", "KEY_LONGER", "=",
                                          ".", "x=y", "ABCDEFGHIJKL", "ABCDEFGHIJKLM", "ABCDEFGHIJKLN"};
  for (const std::string prefix : {"", "american.", "american.MAIN."}) {
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i) {
      std::string line = prefix;
      const int count = static_cast<int>(random() % 4);
      for (int p = 0; p < count; ++p) line += parts[random() % parts.size()];
      lines.push_back(line);
    }
    PatchList list, grouped;
    list.SetLines(lines);
    grouped.SetLines(lines);
    // An empty line ends no list early: SetLines keeps them as lines.
    ASSERT_EQ(list.Count(), static_cast<int>(lines.size()));
    list.Sort();
    grouped.Sort(nullptr, 0);  // table by table, where every line has two dots
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(list.Lines(), lines) << "prefix " << prefix;
    EXPECT_EQ(grouped.Lines(), lines) << "prefix " << prefix;
  }
}

// Lists as they mostly are: numbered tables and keys at fixed places, one key changed more
// than once (ties in the bytes the sort looks at first), a few lines of another shape.
TEST(PatchList, SortsNumberedTablesAndKeys) {
  std::mt19937 random(13);
  auto digits = [](unsigned value, int width) {
    std::string text = std::to_string(value);
    return std::string(static_cast<size_t>(std::max(0, width - static_cast<int>(text.size()))), '0') + text;
  };
  for (int values : {2, 10, 40}) {
    std::vector<std::string> lines;
    for (int i = 0; i < 5000; ++i) {
      // Fixed places, as numbered tables and keys have them; a few lines of another shape.
      std::string line = i % 50 == 0 ? "american.MAIN.X" + std::to_string(random() % 7) + "="
                                     : "american.T" + digits(random() % values, 3) + "." + (random() % 2 ? "K" : "N") +
                                           digits(random() % (values * 50), 5) + "=";
      for (int c = static_cast<int>(random() % 4); c > 0; --c) line += static_cast<char>('a' + random() % values % 26);
      lines.push_back(line);
    }
    PatchList list, grouped;
    list.SetLines(lines);
    grouped.SetLines(lines);
    list.Sort();
    grouped.Sort(nullptr, 0);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(list.Lines(), lines) << values;
    EXPECT_EQ(grouped.Lines(), lines) << values;
  }
}

// Lines with two dots or more are gathered by what stands before their second dot first:
// names that begin other names ("T1", "T1-", "T10"), bytes that sort below and above the dot,
// empty names, and lines that end at the second dot must still come out as a plain sort has
// them. A single line with one dot sorts the list as a whole instead, in the same order.
// With helpers, each stretch of the list meets the groups in an order of its own.
TEST(PatchList, SortsTableByTableInByteOrder) {
  std::mt19937 random(29);
  const std::vector<std::string> names = {"", "T1", "T1-", "T10", "T1.", "MAIN", "MAIN-X", "\xE9t\xE9", "a b", "T1 "};
  const std::vector<std::string> rests = {"", "K=", "K=x", "K1=x", "K=x.y", "KEY=\xE9", "=", "K=x=y"};
  ScriptedSideWork helpers;
  for (int k = 0; k < 4; ++k) {
    const bool one_dot_line = k % 2 == 1;
    SideWork* const side = k < 2 ? nullptr : &helpers;
    std::vector<std::string> lines;
    for (int i = 0; i < 4000; ++i) {
      lines.push_back(names[random() % names.size()] + "." + names[random() % names.size()] + "." +
                      rests[random() % rests.size()]);
    }
    if (one_dot_line) lines.push_back("american.MAIN");
    PatchList list;
    list.SetLines(lines);
    list.Sort(side, 0);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(list.Lines(), lines) << one_dot_line << (side != nullptr);
  }
}

TEST(PatchList, TableGroupsRefuseALineWithFewerThanTwoDots) {
  const std::vector<std::string_view> refused = {"room", "a.b.c=1", "a.b", "a.c.d=2"};
  std::vector<std::string_view> views = refused;
  SharedBytes sorted;
  EXPECT_FALSE(SortByTables(views, 1, nullptr, nullptr, sorted));
  EXPECT_EQ(views, refused);
  EXPECT_EQ(sorted, nullptr);
  // The same where each line is a stretch of its own, the refused one not the first.
  ScriptedSideWork helpers;
  EXPECT_FALSE(SortByTables(views, 1, nullptr, &helpers, sorted));
  EXPECT_EQ(views, refused);
  EXPECT_EQ(sorted, nullptr);
  // The sorted lines lie one behind the other in the new text, in their order, behind the
  // room left in front.
  views = {"room", "b.b.x=1", "a.b.y=2", "a.b.c=3", "a.a.z=4"};
  ASSERT_TRUE(SortByTables(views, 1, nullptr, nullptr, sorted));
  EXPECT_EQ(std::string(*sorted), "a.a.z=4a.b.c=3a.b.y=2b.b.x=1");
  ASSERT_EQ(views.size(), 5u);
  EXPECT_TRUE(views[0].empty());
  for (size_t i = 1; i < views.size(); ++i) EXPECT_EQ(views[i].data(), sorted->data() + 7 * (i - 1));
}

}  // namespace
}  // namespace lfx
