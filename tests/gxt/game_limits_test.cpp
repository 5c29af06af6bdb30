// The games' own limits, kept by every save of a run.
#include "gxt/game_limits.h"
#include "base/joined.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gxt/gxt_format.h"
#include "run/apply_header.h"
#include "run/patch_run.h"
#include "support/gxt_bytes.h"
#include "support/store_text.h"
#include "support/test_app.h"

namespace lfx {
namespace {

using namespace testing_bytes;
using Lines = std::vector<std::string>;
using Tables = std::vector<std::pair<std::string, std::vector<Entry>>>;

const std::string kText = "C:\\game\\text\\";

// The table vice city takes for `wanted`: the first directory row whose name, over its own
// length, equals the start of the wanted name.
std::string GameFindsTable(const std::string& bytes, const std::string& wanted) {
  // The directory's length in bytes stands behind a 4-byte tag, so the rows start at byte 8. It is
  // copied out with memcpy because the character buffer can't portably be read as an int32_t in
  // place.
  int32_t length;
  std::memcpy(&length, bytes.data() + 4, 4);
  for (int32_t row = 8; row < 8 + length; row += 12) {
    // A name of the full 8 characters has no zero behind it, so the scan must stop at 8 and not
    // run on into the rest of the 12-byte row.
    std::string name(bytes.data() + row, strnlen(bytes.data() + row, 8));
    // Only the row's own length is compared, so a row PIZ answers a search for PIZZA2 if it comes
    // before the row PIZZA2.
    if (wanted.compare(0, name.size(), name) == 0) return name;
  }
  return "<none>";
}

std::vector<std::string> DirectoryNames(const std::string& bytes) {
  int32_t length;
  std::memcpy(&length, bytes.data() + 4, 4);
  std::vector<std::string> names;
  for (int32_t row = 8; row < 8 + length; row += 12) names.emplace_back(bytes.data() + row, strnlen(bytes.data() + row, 8));
  return names;
}

// MAIN and then `count` - 1 tables T1, T2, ...
std::string VcFileOf(int count) {
  // VcFileOf(2) holds MAIN and T1, and VcFileOf(95) ends with T94. A count below 2 still gives
  // MAIN.
  Tables tables{{"MAIN", {{"A", "alpha"}}}};
  for (int t = 1; t < count; ++t) tables.push_back({"T" + std::to_string(t), {{"K", "v"}}});
  return MultiFile(tables);
}

class GameLimitsRunTest : public ::testing::Test {
 protected:
  void SetUp() override { app.fs.PutFile("C:\\game\\gta-vc.exe", "exe"); }

  // Puts the header and options in front of the case's own lines. ApplyHeader has to run before
  // RunPatch, as it does in the program's own order of work here. The status is checked with
  // EXPECT because gtest's ASSERT macros can't be used in a function that returns a value.
  RunEnd Run(Lines lines, const char* type = "VC") {
    lines.insert(lines.begin(), {"950", type, "PATH=C:\\game", "QUIET=1"});
    app.state.Prepared.SetLines(lines);
    Status status = ApplyHeader(app.context, app.state.Prepared);
    EXPECT_TRUE(status.ok()) << status.message();
    return RunPatch(app.context);
  }
  // The test for an empty list is needed because back() on an empty vector is undefined.
  std::string LastBox() const { return app.ui.boxes.empty() ? "<none>" : app.ui.boxes.back().text; }
  std::string File(const std::string& name) const { return app.File(kText + name); }

  TestApp app;
};

// Two new tables bring 88 to 90, which is still allowed, and 89 to 91, which is not. A file of 95
// may be saved while its count stays the same, but a 96th table is refused.
TEST_F(GameLimitsRunTest, ViceCityTableLimit) {
  struct Case {
    const char* name;
    int tables_before;
    Lines lines;
    bool saved;
  } cases[] = {
      {"up to 90 tables", 88, {"american.NEW1.K=x", "american.NEW2.K=y"}, true},
      {"a 91st table", 89, {"american.NEW1.K=x", "american.NEW2.K=y"}, false},
      {"a file beyond the limit keeps its tables", 95, {"american.MAIN.A=changed", "american.T94.K=w"}, true},
      {"but gets no new one", 95, {"american.MAIN.A=changed", "american.NEW.K=x"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one app, so boxes and log lines of the case before would otherwise be taken
    // for this one's.
    app.ui.boxes.clear();
    app.ui.log.clear();
    const std::string before = VcFileOf(c.tables_before);
    app.fs.PutFile(kText + "american.gxt", before);
    app.fs.PutFile(kText + "french.gxt", VcFileOf(2));
    Lines lines = c.lines;
    // A line for a second file shows whether the run goes on after the refused save of the first.
    lines.push_back("french.MAIN.A=later");
    EXPECT_EQ(Run(lines), c.saved ? RunEnd::kCompleted : RunEnd::kFailed);
    if (c.saved) {
      EXPECT_NE(File("american.gxt"), before);
      EXPECT_TRUE(app.ui.boxes.empty()) << LastBox();
      continue;
    }
    EXPECT_EQ(File("american.gxt"), before);
    // The refused cases add either two tables or one: 89 becomes 91, and 95, the only count above
    // 90, becomes 96.
    EXPECT_EQ(LastBox(), "american.GXT would hold " + std::to_string(c.tables_before + (c.tables_before > 90 ? 1 : 2)) +
                             " tables; gta vice city reads at most 90");
    // The run ends as after a failed save: later files untouched, no temporary file left.
    EXPECT_EQ(File("french.gxt"), VcFileOf(2));
    // With this as the last log line, no save of french.gxt was announced after the refusal.
    EXPECT_EQ(app.ui.log.back(), "Saving american.GXT ...");
    for (const std::string& path : app.fs.FilePaths()) EXPECT_EQ(path.find("lfx-new"), std::string::npos) << path;
  }
}

TEST_F(GameLimitsRunTest, Gta3FileSizeLimit) {
  // One long text brings the file to exactly the size given.
  auto g3_file_of = [](int64_t size) {
    // Takes off 16 bytes of tags and lengths and 12 for the one row, halves the rest into units
    // and leaves one for the text's end. For 262128 that is 262100 / 2 - 1 = 131049 characters. An
    // odd size would be rounded down.
    const int64_t text_units = (size - 16 - 12) / 2 - 1;
    return KeyBlock({{"A", std::string(static_cast<size_t>(text_units), 'x')}});
  };
  // An empty text for B costs 12 + 2 = 14 bytes and gives 262142, the largest even size within
  // 262143. The text "x" costs 16 and gives 262144. In the last case "grows" costs 24, so a file
  // of 300000 bytes ends at 300024.
  struct Case {
    const char* name;
    int64_t size_before;
    std::string text;  // of the added key B: 2 bytes a character, 12 for the row, 2 for its end
    bool saved;
  } cases[] = {
      // Sizes are even: 16 bytes of tags and lengths, 12 a row, 2 a unit.
      {"the largest file gta 3 reads", 262142 - 14, "", true},
      {"two bytes too many", 262144 - 16, "x", false},
      {"a file that was already larger may stay so", 300000, "grows", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.ui.boxes.clear();
    const std::string before = g3_file_of(c.size_before);
    app.fs.PutFile(kText + "american.gxt", before);
    // Checks the arithmetic of g3_file_of first, since a start size off by two would move the
    // cases away from the limit.
    ASSERT_EQ(static_cast<int64_t>(before.size()), c.size_before);
    EXPECT_EQ(Run({"american.MAIN.B=" + c.text}, "G3"), c.saved ? RunEnd::kCompleted : RunEnd::kFailed);
    const int64_t written = static_cast<int64_t>(File("american.gxt").size());
    if (c.saved) {
      EXPECT_TRUE(app.ui.boxes.empty()) << LastBox();
      EXPECT_TRUE(written <= 262143 || c.size_before > 262143) << written;
      continue;
    }
    EXPECT_EQ(File("american.gxt"), before);
    EXPECT_EQ(LastBox(), "american.GXT would be 262,144 bytes long; gta 3 reads at most 262,143 bytes");
  }
}

TEST_F(GameLimitsRunTest, NewTablesStayWhereTheGameFindsThem) {
  // PIZ already stands in front of PIZZA here, so the loaded file itself has a table hidden by a
  // shorter name.
  app.fs.PutFile(kText + "american.gxt",
                 MultiFile({{"MAIN", {{"A", "main"}}}, {"PIZ", {{"K", "piz"}}}, {"PIZZA", {{"K", "pizza"}}},
                            {"ZOO", {{"K", "zoo"}}}}));
  ASSERT_EQ(Run({"american.PIZZA2.K=pizza2", "american.PIZZA23.K=pizza23", "american.PI.K=pi", "american.ZOOM.K=zoom"}),
            RunEnd::kCompleted)
      << LastBox();
  // PIZZA2 must go in front of PIZ, not merely in front of PIZZA, because PIZ also begins its
  // name. PIZZA23 then goes in front of PIZZA2. No table begins the name PI, so it can stand at
  // the end.
  const std::string bytes = File("american.gxt");
  // Each new table stands in front of the first table that begins its name; the loaded
  // tables keep their order.
  EXPECT_EQ(DirectoryNames(bytes), (Lines{"MAIN", "PIZZA23", "PIZZA2", "PIZ", "PIZZA", "ZOOM", "ZOO", "PI"}));
  // PIZZA is left out of these names: the search for it stops at PIZ, as it did in the loaded
  // file, whose order is kept.
  for (const char* name : {"MAIN", "PIZ", "PIZZA2", "PIZZA23", "PI", "ZOO", "ZOOM"}) {
    EXPECT_EQ(GameFindsTable(bytes, name), name);
  }
  EXPECT_EQ(DescribeGxt(bytes).find("<unreadable>"), std::string::npos);
}

TEST_F(GameLimitsRunTest, TablesBeginningWithMainAreRefusedBeforeAnythingIsTouched) {
  app.fs.PutFile(kText + "american.gxt", VcFileOf(2));
  const auto before = app.fs.FilePaths();
  // The first line is valid by itself, so the test shows that one bad line stops the whole list,
  // not just its own change.
  EXPECT_EQ(Run({"american.MAIN.A=fine", "american.MAIN2.K=never found"}), RunEnd::kFailed);
  EXPECT_EQ(LastBox(),
            "Invalid line in the patch list:\ramerican.MAIN2.K=never found\r\rgta vice city never finds a table whose "
            "name begins with MAIN.\r\rPatch aborted!");
  // The same set of paths means that neither a backup nor a temporary file was made, and the empty
  // log means that no save was announced.
  EXPECT_EQ(app.fs.FilePaths(), before);
  EXPECT_TRUE(app.ui.log.empty());
}

TEST_F(GameLimitsRunTest, ViceCityFileWithoutMainIsNotPatched) {
  // One file has a directory with only T1, the other a directory of length zero. Both must end in
  // the same message and stay unchanged.
  for (const std::string& bytes : {MultiFile({{"T1", {{"K", "v"}}}}), std::string("TABL") + I32(0)}) {
    app.ui.boxes.clear();
    app.fs.PutFile(kText + "american.gxt", bytes);
    EXPECT_EQ(Run({"american.MAIN.A=x"}), RunEnd::kFailed);
    EXPECT_EQ(File("american.gxt"), bytes);
    // ASSERT stops the test here if the count is wrong, so that boxes[0] below is not read from an
    // empty list.
    ASSERT_EQ(app.ui.boxes.size(), 2u);
    EXPECT_EQ(app.ui.boxes[0].text, "american.gxt\r\rInvalid GXT file!\r\rThe table directory holds no MAIN table!");
  }
}

TEST_F(GameLimitsRunTest, OneFileNamedInTwoCasesKeepsTheBackupOfItsOriginal) {
  // A separate app is used because this test needs a file system that ignores case, which is set
  // before the first file is put in.
  TestApp windows;
  windows.fs.IgnoreCase();
  windows.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
  const std::string original = VcFileOf(2);
  windows.fs.PutFile(kText + "american.gxt", original);
  // Both spellings lead to one file on this file system. A second backup under the other spelling
  // would replace the original with a file that already holds one of the two changes.
  windows.state.Prepared.SetLines({"950", "VC", "PATH=C:\\game", "QUIET=1", "american.MAIN.A=lower", "AMERICAN.T1.K=upper"});
  ASSERT_TRUE(ApplyHeader(windows.context, windows.state.Prepared).ok());
  ASSERT_EQ(RunPatch(windows.context), RunEnd::kCompleted);
  EXPECT_EQ(windows.File(kText + "gta Lingofix Backup\\american.gxt"), original);
  // Both changes must be in the one file, so the later save may not start from the original text
  // and lose the earlier change.
  EXPECT_EQ(DescribeGxt(windows.File(kText + "american.gxt")), "MAIN.A=lower\nT1.K=upper\n");
  // The next run backs up what this one left.
  windows.state.Prepared.SetLines({"950", "VC", "PATH=C:\\game", "QUIET=1", "american.MAIN.A=again"});
  ASSERT_TRUE(ApplyHeader(windows.context, windows.state.Prepared).ok());
  ASSERT_EQ(RunPatch(windows.context), RunEnd::kCompleted);
  // The backup now holds the first run's result: neither the original texts nor "again". Keeping
  // the first copy applies within a run, not across runs.
  EXPECT_EQ(DescribeGxt(windows.File(kText + "gta Lingofix Backup\\american.gxt")), "MAIN.A=lower\nT1.K=upper\n");
}

// The one check of what a game cannot read, which a save asks in its own table order and
// gxt-make in the order of its lines: the table it blames, and tables a file already held
// in the order it had them let be.
TEST(GameLimits, TheFirstLimitAndTheTableToBlame) {
  const struct Case {
    const char* name;
    bool is_vc;
    std::vector<std::string> loaded;  // a file of these tables, read first
    std::vector<std::string> added;
    int blamed;  // in the store, or -1 when the game reads the file
    std::string reason;
  } cases[] = {
      {"MAIN first, names apart", true, {}, {"MAIN", "PIZZA", "PIZ2"}, -1, ""},
      {"no MAIN", true, {}, {"T1", "T2"}, 0, "would hold no table MAIN, which gta vice city reads first"},
      {"MAIN not first", true, {}, {"T1", "MAIN"}, 0, "would not begin with the table MAIN, which gta vice city reads first"},
      {"a name that one before it begins", true, {}, {"MAIN", "PIZ", "T1", "PIZZA2"}, 3,
       "would list the table PIZZA2 behind PIZ; gta vice city would find PIZ for it"},
      {"a name that MAIN begins", true, {}, {"MAIN", "MAIN2"}, 1,
       "would list the table MAIN2 behind MAIN; gta vice city would find MAIN for it"},
      {"the same order in a file read is let be", true, {"MAIN", "PIZ", "PIZZA2"}, {}, -1, ""},
      {"but not for a table added behind it", true, {"MAIN", "PIZ"}, {"PIZZA2"}, 2,
       "would list the table PIZZA2 behind PIZ; gta vice city would find PIZ for it"},
      {"gta 3: MAIN alone", false, {}, {"MAIN"}, -1, ""},
      {"gta 3: a second table", false, {}, {"MAIN", "T1"}, 1, "would need the table T1; gta 3 reads one table, MAIN"},
      {"gta 3: one table of another name", false, {}, {"T1"}, 0, "would need the table T1; gta 3 reads one table, MAIN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableStore store;
    if (!c.loaded.empty()) {
      Tables tables;
      for (const std::string& name : c.loaded) tables.push_back({name, {{"K", "v"}}});
      ASSERT_EQ(ReadGxt(MultiFile(tables), store).error, GxtError::kNone);
    }
    for (const std::string& name : c.added) store.AppendEntry(store.AddTable(name), "K", TextFromBytes("v"));
    std::vector<int> order;
    for (int t = 0; t < store.TableCount(); ++t) order.push_back(t);
    const GameLimit limit = FirstGameLimit(store, c.is_vc, LoadedShape{static_cast<int32_t>(c.loaded.size()), 0}, order);
    EXPECT_EQ(limit.table, c.blamed);
    EXPECT_EQ(limit.reason, c.reason);
    EXPECT_FALSE(limit.size);
  }
  // The 91st table is blamed; a gta 3 file too large blames MAIN as a whole.
  TableStore many;
  std::vector<int> order;
  for (int t = 0; t <= kVcMaxTables; ++t) order.push_back(many.AddTable(t == 0 ? "MAIN" : "T" + std::to_string(t)));
  GameLimit limit = FirstGameLimit(many, true, LoadedShape(), order);
  EXPECT_EQ(limit.table, kVcMaxTables);
  EXPECT_EQ(limit.reason, "would hold 91 tables; gta vice city reads at most 90");
  TableStore large;
  const int t = large.AddTable("MAIN");
  for (int j = 0; j < 3000; ++j) large.AppendEntry(t, "K" + std::to_string(j), TextFromBytes(std::string(40, 'x')));
  limit = FirstGameLimit(large, false, LoadedShape(), {0});
  EXPECT_EQ(limit.table, 0);
  EXPECT_TRUE(limit.size);
  EXPECT_EQ(limit.reason, "would be 282,016 bytes long; gta 3 reads at most 262,143 bytes");
}

// A save asks the check in the order it writes: a table added in front of the one that
// begins its name is found, and MAIN goes first.
TEST(GameLimits, ASaveAsksInTheOrderItWrites) {
  TableStore store;
  ASSERT_EQ(ReadGxt(MultiFile({{"T1", {{"K", "v"}}}, {"MAIN", {{"K", "v"}}}, {"PIZ", {{"K", "v"}}}}), store).error,
            GxtError::kNone);
  store.AppendEntry(store.AddTable("PIZZA2"), "K", TextFromBytes("v"));
  EXPECT_EQ(GameLimitProblem(store, true, LoadedShape{3, 0}, "american.GXT"), "");
  // A table added in front of the one that begins its name would hide a table of the file
  // behind it whose name it begins.
  TableStore hiding;
  ASSERT_EQ(ReadGxt(MultiFile({{"MAIN", {{"K", "v"}}}, {"P", {{"K", "v"}}}, {"PIZZA2", {{"K", "v"}}}}), hiding).error,
            GxtError::kNone);
  hiding.AppendEntry(hiding.AddTable("PIZZA"), "K", TextFromBytes("v"));
  EXPECT_EQ(GameLimitProblem(hiding, true, LoadedShape{3, 0}, "american.GXT"),
            "american.GXT would list the table PIZZA2 behind PIZZA; gta vice city would find PIZZA for it");
  store.AppendEntry(store.AddTable("MAIN2"), "K", TextFromBytes("v"));
  EXPECT_EQ(GameLimitProblem(store, true, LoadedShape{3, 0}, "american.GXT"),
            "american.GXT would list the table MAIN2 behind MAIN; gta vice city would find MAIN for it");
}

// The values stand on both sides of the first comma, 999 and 1000, and the negative one shows that
// the minus sign is not counted as a digit when the groups of three are formed.
TEST(GameLimits, NumbersWithThousands) {
  struct Case {
    int64_t value;
    const char* text;
  } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {262143, "262,143"}, {-1234567, "-1,234,567"}};
  for (const Case& c : cases) EXPECT_EQ(WithThousands(c.value), c.text);
}

}  // namespace
}  // namespace lfx
