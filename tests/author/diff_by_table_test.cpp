/*
 * Holds the diff made one table at a time to the diff made from both files read whole. Random
 * files, edited at random, go through both ways, and their lines, warnings, errors and counts have
 * to be equal, with helpers and without. Files built byte by byte then reach the limit on
 * overlapping texts, where the order of reading decides whether a file loads. The last test covers
 * the files that the table way must hand back, leaving the diff as it found it.
 */
#include "author/diff_by_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "author/list_diff.h"
#include "gxt/gxt_format.h"
#include "support/test_app.h"

namespace lfx {
namespace {

using Lines = std::vector<std::string>;

// Kept as lists and not as maps, because the order matters and a table name or a key may occur
// twice.
struct Table {
  std::string name;
  std::vector<std::pair<std::string, Text>> entries;
};
using Model = std::vector<Table>;

// Writes the tables in the model's order; the `true` selects the vice city layout. A function that
// returns a value cannot use ASSERT, so a failed write is recorded and the bytes are returned as
// they are.
std::string VcBytes(const Model& model) {
  TableStore store;
  for (const Table& table : model) {
    const int t = store.AddTable(table.name);
    for (const auto& entry : table.entries) store.AppendEntry(t, entry.first, entry.second);
  }
  std::string bytes, error;
  EXPECT_TRUE(WriteGxt(store, true, bytes, error)) << error;
  return bytes;
}

// What a diff holds, line by line, to compare two diffs whole.
struct Held {
  bool layout_known, is_vc;
  int files;
  Lines lines, warnings, errors;
  // A field added to Held has to be added here as well, or differences in it pass unnoticed.
  bool operator==(const Held& other) const {
    return layout_known == other.layout_known && is_vc == other.is_vc && files == other.files &&
           lines == other.lines && warnings == other.warnings && errors == other.errors;
  }
};
// Lets the test framework print a mismatch in readable form. layout_known and is_vc are not
// printed, so two values that differ there alone look the same in the output.
std::ostream& operator<<(std::ostream& out, const Held& held) {
  out << held.files << " files, lines:";
  for (const std::string& line : held.lines) out << "\n  " << line;
  for (const std::string& warning : held.warnings) out << "\n  warning: " << warning;
  for (const std::string& error : held.errors) out << "\n  error: " << error;
  return out;
}
Held HeldBy(const ListDiff& diff) {
  // The values are given in the order of the fields, with the lines left empty and filled below.
  Held held{diff.layout_known, diff.is_vc, diff.files, {}, diff.warnings, diff.errors};
  for (size_t i = 0; i < diff.LineCount(); ++i) held.lines.emplace_back(diff.Line(i));
  return held;
}

// The comparison of both files read whole, as every diff was made before files were taken a
// table at a time.
void DiffWhole(const std::string& original, const std::string& edited, const std::string& name, ListDiff& diff) {
  TableStore was, now;
  ASSERT_EQ(ReadGxt(original, was).error, GxtError::kNone);
  ASSERT_EQ(ReadGxt(edited, now).error, GxtError::kNone);
  // These three are set by hand because the reading and the comparison are separate calls here,
  // while DiffGxtFiles has to arrive at the same values by itself. The name "edited.gxt" matches
  // the one that Files::Diff passes, so messages that quote it can be equal.
  diff.layout_known = true;
  diff.is_vc = true;
  ++diff.files;
  DiffStores(was, now, name, "edited.gxt", GameCodeForm(), diff);
}

// The disk for one or more diffs. Put replaces both files, so a second pair can go into the same
// ListDiff under another name; a null `side` means a diff without helpers.
class Files {
 public:
  void Put(const std::string& original, const std::string& edited) {
    fs.PutFile("C:\\work\\orig.gxt", original);
    fs.PutFile("C:\\work\\edited.gxt", edited);
  }
  void Diff(const std::string& name, ListDiff& diff, SideWork* side) {
    DiffGxtFiles(fs, "orig.gxt", "edited.gxt", name, GameCodeForm(), diff, side);
  }
  MemoryFileSystem fs;
};

// Files as editors and crafted files leave them: tables in any order, tables and keys in
// one file only, a table name or a key twice, texts and names no list line carries.
class RandomFiles {
 public:
  explicit RandomFiles(uint32_t seed) : random_(seed) {}
  // Gives 0 to n - 1. Zero is no valid argument, as it would divide by zero, so callers make sure
  // that a list has elements before they choose from it.
  int Below(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }
  Text AText() {
    static const char16_t* const kTexts[] = {u"alpha", u"beta", u"", u"a.b=c", u"line\nend", u"wide\u2019"};
    // One text in eight comes from the last two, the line break and the character outside ASCII;
    // the others come from the first four, among them the empty text.
    return Below(8) == 0 ? Text(kTexts[4 + Below(2)]) : Text(kTexts[Below(4)]);
  }
  void AddEntry(Table& table) {
    static const char* const kKeys[] = {"A", "A2", "B", "K1", "K1-", "Z", "K=1", "EIGHTKEY"};
    // One draw in six may reach all eight keys and the others stay with the first six, so "K=1"
    // turns up in about one entry of 48. That keeps files that are refused for a key from crowding
    // out the rest.
    table.entries.emplace_back(kKeys[Below(Below(6) == 0 ? 8 : 6)], AText());
  }
  Model Original() {
    static const char* const kNames[] = {"PIZZA", "AB", "ABC", "B", "MAINX", "T.1"};
    // MAIN comes first and stays there: Edit neither removes it nor moves it. Up to four more
    // tables follow, and since the names are drawn independently, one may come twice.
    Model model = {{"MAIN", {}}};
    for (int n = Below(5); n > 0; --n) model.push_back({kNames[Below(Below(5) == 0 ? 6 : 4)], {}});
    for (Table& table : model) {
      // At least one entry per table, which Edit relies on when it chooses an entry to change.
      for (int n = 1 + Below(5); n > 0; --n) AddEntry(table);
    }
    return model;
  }
  // Works on its own copy of the model and makes up to seven changes. No change leaves a table
  // empty: a new table gets an entry at once, and an entry is removed only where another remains.
  Model Edit(Model model) {
    for (int n = Below(8); n > 0; --n) {
      Table& table = model[static_cast<size_t>(Below(static_cast<int>(model.size())))];
      switch (Below(5)) {
        case 0:
          table.entries[static_cast<size_t>(Below(static_cast<int>(table.entries.size())))].second = AText();
          break;
        case 1:
          AddEntry(table);
          break;
        case 2:
          // The index is at least 1, so MAIN stays. With three tables, Below(2) gives 0 or 1 and
          // the second or third goes.
          if (model.size() > 1) model.erase(model.begin() + 1 + Below(static_cast<int>(model.size()) - 1));
          break;
        case 3:
          model.push_back({Below(2) == 0 ? "NEW" : "PIZZA", {}});
          // push_back may move the tables in memory, which would leave `table` dangling, so the
          // new table is reached through the model.
          AddEntry(model.back());
          break;
        default:
          if (table.entries.size() > 1) table.entries.erase(table.entries.begin());
      }
    }
    // The standard does not fix how shuffle uses the generator, so a seed can give another order
    // with another standard library.
    if (model.size() > 1) std::shuffle(model.begin() + 1, model.end(), random_);
    return model;
  }

 private:
  std::mt19937 random_;
};

// The table names in the order of the file, with repeated names repeated.
std::vector<std::string> TableOrder(const std::string& bytes) {
  TableStore store;
  EXPECT_EQ(ReadGxt(bytes, store).error, GxtError::kNone);
  std::vector<std::string> names;
  for (int t = 0; t < store.TableCount(); ++t) names.push_back(store.Table(t).Name);
  return names;
}

// The same 300 seeds on each run, so a failure can be repeated from the seed in the trace. The
// counters below show what kinds of files the seeds produced.
TEST(DiffByTableTest, GivesWhatTheWholeFilesGive) {
  int reordered = 0, duplicated = 0, refused = 0;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomFiles random(seed);
    const Model original = random.Original(), edited = random.Edit(original);
    const Model second = random.Original();
    const std::string original_bytes = VcBytes(original), edited_bytes = VcBytes(edited);
    const std::string second_bytes = VcBytes(second), second_edited = VcBytes(random.Edit(second));

    // Two pairs into one diff, as a game folder's files go.
    ListDiff whole;
    DiffWhole(original_bytes, edited_bytes, "american", whole);
    DiffWhole(second_bytes, second_edited, "french", whole);
    const Held expected = HeldBy(whole);
    for (const bool helpers : {false, true}) {
      SCOPED_TRACE(helpers ? "on helpers" : "in one thread");
      ScriptedSideWork side;
      Files files;
      ListDiff diff;
      files.Put(original_bytes, edited_bytes);
      files.Diff("american", diff, helpers ? &side : nullptr);
      // The second pair goes into a diff that already holds the first, so the warnings, errors and
      // file count have to add up the same way too.
      files.Put(second_bytes, second_edited);
      files.Diff("french", diff, helpers ? &side : nullptr);
      EXPECT_EQ(HeldBy(diff), expected);
      if (diff.errors.empty()) EXPECT_EQ(ListText(diff), ListText(whole));
    }

    const std::vector<std::string> before = TableOrder(original_bytes), after = TableOrder(edited_bytes);
    // Leaves the tables found in both files, in the order of each. Before as MAIN, AB, B and after
    // as MAIN, B, NEW, AB give MAIN, AB, B and MAIN, B, AB, which counts as reordered. A name that
    // occurs more often in one file makes the lists differ as well.
    std::vector<std::string> shared_before, shared_after;
    for (const std::string& name : before) {
      if (std::count(after.begin(), after.end(), name)) shared_before.push_back(name);
    }
    for (const std::string& name : after) {
      if (std::count(before.begin(), before.end(), name)) shared_after.push_back(name);
    }
    reordered += shared_before != shared_after;
    std::vector<std::string> sorted = after;
    std::sort(sorted.begin(), sorted.end());
    // Sorting brings equal names together, so one equal pair of neighbours means a table name that
    // occurs twice.
    duplicated += std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
    refused += !expected.errors.empty();
  }
  // The seeds reach every kind of file often enough to mean something.
  EXPECT_GT(reordered, 30);
  EXPECT_GT(duplicated, 30);
  EXPECT_GT(refused, 30);
  // The upper bound matters as much as the lower ones: with at most 249 refused, at least 51 seeds
  // compare two diffs without errors, list text included.
  EXPECT_LT(refused, 250);
}

// A vice city file of MAIN, whose `main_rows` rows all point to one text of `main_units`
// units, and a table B whose `b_rows` rows point to one of `b_units`: texts that overlap, as
// a crafted file may have them.
std::string Overlapping(int main_rows, int main_units, int b_rows, int b_units) {
  std::string bytes;
  // Writes the low byte first, as the format's numbers are stored.
  auto int32 = [&bytes](int64_t value) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  // Fills a name up to eight bytes with zeros. A longer name would make the subtraction wrap
  // around to a huge count.
  auto name8 = [&bytes](const std::string& name) { bytes += name + std::string(8 - name.size(), '\0'); };
  auto block = [&](int rows, int units) {
    bytes += "TKEY";
    // A row takes 12 bytes, four for the offset of its text and eight for its key. The offset is 0
    // in all rows, which is what makes them share one text.
    int32(12 * rows);
    for (int j = 0; j < rows; ++j) {
      int32(0);
      char key[8];
      std::snprintf(key, sizeof key, "K%03d", j);
      name8(key);
    }
    bytes += "TDAT";
    // Two bytes for each unit and two for the zero that ends the text.
    int32(2 * units + 2);
    for (int u = 0; u < units; ++u) bytes += std::string("x\0", 2);
    bytes += std::string(2, '\0');
  };
  bytes += "TABL";
  int32(24);
  const size_t main_row = bytes.size();
  name8("MAIN");
  // A placeholder, as the place of the block is not known until the blocks are written; the loop
  // at the end fills it in.
  int32(0);
  const size_t b_row = bytes.size();
  name8("B");
  int32(0);
  const int64_t main_at = static_cast<int64_t>(bytes.size());
  block(main_rows, main_units);
  const int64_t b_at = static_cast<int64_t>(bytes.size());
  // The block of B is preceded by the table's name and that of MAIN is not, and B's offset points
  // at the name.
  name8("B");
  block(b_rows, b_units);
  for (int i = 0; i < 4; ++i) {
    // The offset sits behind the eight bytes of the name in the table's row.
    bytes[main_row + 8 + i] = static_cast<char>((main_at >> (8 * i)) & 0xFF);
    bytes[b_row + 8 + i] = static_cast<char>((b_at >> (8 * i)) & 0xFF);
  }
  return bytes;
}

// Each table alone reads within the file's budget of units and both together do not: read
// in order, B decodes its one text once where its rows share it, which still fits
// (`fits_in_order`) or not.
std::string OverBudgetTogether(bool fits_in_order) {
  const int main_units = 100, b_rows = fits_in_order ? 2 : 1, b_units = 1000;
  // Looks for the row count by trial, since more rows also make the file larger. With one row in B
  // the first match is 15 rows: 2468 bytes against 1500 + 1000 units. With two it is 4 rows: 2348
  // bytes against 400 + 2000, while 400 + 1000 still fits.
  for (int main_rows = 1; main_rows < 200; ++main_rows) {
    const std::string bytes = Overlapping(main_rows, main_units, b_rows, b_units);
    const int64_t size = static_cast<int64_t>(bytes.size());
    const int64_t main_decoded = int64_t{main_rows} * main_units, b_decoded = int64_t{b_rows} * b_units;
    const bool alone = main_decoded <= size && b_decoded <= size;
    const bool together = main_decoded + b_decoded <= size;
    // Counts B's text once, however many rows share it, against what MAIN has left of the budget.
    const bool in_order = b_units <= size - main_decoded;
    if (alone && !together && in_order == fits_in_order) return bytes;
  }
  ADD_FAILURE() << "no such file";
  return std::string();
}

TEST(DiffByTableTest, TextsOverlappingBeyondTheFileAcrossTablesAreReadInOrder) {
  const std::string original = VcBytes({{"MAIN", {{"K000", u"old"}}}, {"B", {{"K000", u"old"}}}});
  for (const bool helpers : {false, true}) {
    SCOPED_TRACE(helpers ? "on helpers" : "in one thread");
    ScriptedSideWork side;
    // Read in order, the file does not load.
    Files refused;
    refused.Put(original, OverBudgetTogether(false));
    ListDiff diff;
    refused.Diff("american", diff, helpers ? &side : nullptr);
    ASSERT_EQ(diff.errors.size(), 1u);
    EXPECT_NE(diff.errors[0].find("Texts overlap beyond the size of the file (table B, key K000)!"), std::string::npos)
        << diff.errors[0];
    // MAIN reads without trouble before B fails, and still none of its lines may remain, nor may
    // the file be counted.
    EXPECT_EQ(diff.LineCount(), 0u);
    EXPECT_EQ(diff.files, 0);

    // It loads, and its lines are there once.
    const std::string edited = OverBudgetTogether(true);
    Files loaded;
    loaded.Put(original, edited);
    ListDiff taken;
    loaded.Diff("american", taken, helpers ? &side : nullptr);
    ListDiff whole;
    DiffWhole(original, edited, "american", whole);
    // Lines left over from an attempt by tables would appear a second time after the read in
    // order, and this comparison would show them.
    EXPECT_EQ(HeldBy(taken), HeldBy(whole));
    EXPECT_GT(taken.LineCount(), 2u);
  }
}

// DiffTableByTable returns false for files it does not take, and the caller then reads them whole
// into the same diff. That works only if the refusal has changed nothing, including lines from
// earlier files.
TEST(DiffByTableTest, LeavesAnythingButTwoSoundViceCityFilesToTheWholeRead) {
  const std::string vc = VcBytes({{"MAIN", {{"A", u"alpha"}}}, {"PIZZA", {{"C", u"gamma"}}}});
  const std::string changed = VcBytes({{"MAIN", {{"A", u"changed"}}}, {"PIZZA", {{"C", u"gamma"}}}});
  TableStore g3_store;
  g3_store.AddTable("MAIN");
  g3_store.AppendEntry(0, "A", Text(u"alpha"));
  std::string g3, error;
  ASSERT_TRUE(WriteGxt(g3_store, false, g3, error)) << error;
  std::string cut_short = changed;
  cut_short.replace(cut_short.size() - 4, 4, "xxxx");  // the last text loses its end
  struct Case {
    const char* what;
    std::string original, edited, name;
    bool known_gta3;  // files of gta 3 were compared before
    bool taken;
  };
  const Case cases[] = {
      {"two sound files", vc, changed, "american", false, true},
      {"a gta 3 file", g3, g3, "american", false, false},
      {"layouts differ", vc, g3, "american", false, false},
      {"gta 3 files before", vc, changed, "american", true, false},
      {"a name no line carries", vc, changed, "my.file", false, false},
      {"a table that does not read", vc, cut_short, "american", false, false},
      {"not a GXT file", "TABL", changed, "american", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedSideWork side;
    Files files;
    files.Put(c.original, c.edited);
    ListDiff diff;
    diff.layout_known = c.known_gta3;
    // One earlier line, starting at byte 0, so that a refusal has something to spoil and a taken
    // diff something to append to.
    diff.line_bytes = "earlier.MAIN.A=x";
    diff.line_starts = {0};
    const Held before = HeldBy(diff);
    EXPECT_EQ(DiffTableByTable(files.fs, "orig.gxt", "edited.gxt", c.name, GameCodeForm(), diff, &side), c.taken);
    if (!c.taken) {
      EXPECT_EQ(HeldBy(diff), before);
      continue;
    }
    EXPECT_EQ(diff.files, 1);
    // PIZZA is the same in both files and gives no line; the changed text of MAIN comes after the
    // earlier line.
    EXPECT_EQ(HeldBy(diff).lines, (Lines{"earlier.MAIN.A=x", "american.MAIN.A=changed"}));
  }
}

}  // namespace
}  // namespace lfx
