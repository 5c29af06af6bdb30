// A save keeps what the list does not change as the file had it: the blocks' alignment, the
// blocks of tables it leaves alone byte for byte, and in the tables it changes the order and
// sharing of the texts it leaves alone.
#include <gtest/gtest.h>

#include <algorithm>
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

struct Row {
  int64_t offset;
  std::string key;
};

// A key block with rows and text data exactly as given.
std::string Block(const std::vector<Row>& rows, const std::string& data) {
  std::string out;
  for (const Row& row : rows) out += I32(row.offset) + Name8(row.key);
  return "TKEY" + I32(static_cast<int64_t>(out.size())) + out + "TDAT" + I32(static_cast<int64_t>(data.size())) + data;
}

// A vice city file of the given key blocks in directory order, MAIN bare; `aligned` puts zeros
// behind every block up to a multiple of 4, as the games' own files have them.
std::string VcFile(const std::vector<std::pair<std::string, std::string>>& tables, bool aligned) {
  std::string directory, blocks;
  const int64_t base = 8 + 12 * static_cast<int64_t>(tables.size());
  for (const auto& table : tables) {
    directory += Name8(table.first) + I32(base + static_cast<int64_t>(blocks.size()));
    blocks += (table.first == "MAIN" ? "" : Name8(table.first)) + table.second;
    if (aligned) blocks.append((4 - blocks.size() % 4) % 4, '\0');
  }
  return "TABL" + I32(static_cast<int64_t>(directory.size())) + directory + blocks;
}

int32_t Int32At(const std::string& bytes, size_t at) {
  int32_t value;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

struct Place {
  std::string name;
  size_t begin, end;  // end: the next block's begin, or the file's end
};

// The blocks of a vice city file, from its directory, in directory order.
std::vector<Place> Places(const std::string& bytes) {
  std::vector<Place> places;
  const int32_t length = Int32At(bytes, 4);
  for (int32_t row = 8; row < 8 + length; row += 12) {
    places.push_back(Place{std::string(bytes.data() + row, strnlen(bytes.data() + row, 8)),
                           static_cast<size_t>(Int32At(bytes, static_cast<size_t>(row) + 8)), bytes.size()});
  }
  for (size_t i = 0; i + 1 < places.size(); ++i) places[i].end = places[i + 1].begin;
  return places;
}

// Empty when `after` differs from `before` only inside the block of `table` and in the
// directory's positions of the blocks behind it, which move by as much as that block grew;
// else what differs elsewhere.
std::string DifferencesOutside(const std::string& before, const std::string& after, const std::string& table) {
  const std::vector<Place> old_places = Places(before), new_places = Places(after);
  if (old_places.size() != new_places.size()) return "the directory has another length";
  size_t changed = old_places.size();
  for (size_t i = 0; i < old_places.size(); ++i) {
    if (old_places[i].name == table) changed = i;
  }
  if (changed == old_places.size()) return "no table " + table;
  const Place& old_block = old_places[changed];
  const Place& new_block = new_places[changed];
  const int64_t growth = static_cast<int64_t>(new_block.end) - static_cast<int64_t>(old_block.end);
  for (size_t i = 0; i < old_places.size(); ++i) {
    if (old_places[i].name != new_places[i].name) return "directory row " + std::to_string(i) + " names another table";
    const int64_t moved = i > changed ? growth : 0;
    if (static_cast<int64_t>(new_places[i].begin) != static_cast<int64_t>(old_places[i].begin) + moved) {
      return "block " + old_places[i].name + " stands at " + std::to_string(new_places[i].begin);
    }
  }
  const size_t directory_end = 8 + 12 * old_places.size();
  if (after.compare(0, 8, before, 0, 8) != 0) return "the header";
  if (after.compare(directory_end, old_block.begin - directory_end, before, directory_end,
                    old_block.begin - directory_end) != 0) {
    return "the blocks before " + table;
  }
  if (after.substr(new_block.end) != before.substr(old_block.end)) return "the blocks behind " + table;
  return std::string();
}

// What the games and the readers of mod authors rely on in every block of a written file,
// checked on its bytes: rows in key order, the TDAT length up to the next block (less the
// padding, which is zeros and only where the file is aligned), and in `dense` blocks no byte
// of text data that no row's text covers.
std::string BlockRuleBroken(const std::string& bytes, bool aligned, const std::string& dense) {
  for (const Place& place : Places(bytes)) {
    const size_t tag = place.begin + (place.name == "MAIN" ? 0 : 8);
    if (aligned && place.begin % 4 != 0) return place.name + " does not begin on a multiple of 4";
    const size_t rows = static_cast<size_t>(Int32At(bytes, tag + 4)) / 12;
    const size_t data = tag + 16 + 12 * rows;
    const size_t data_end = data + static_cast<size_t>(Int32At(bytes, data - 4));
    const size_t padding = place.end - data_end;
    if (data_end > place.end || padding > (aligned ? 3u : 0u)) return place.name + ": TDAT length not exact";
    if (bytes.find_first_not_of('\0', data_end) < place.end) return place.name + ": padding not zero";
    if (aligned && place.end != bytes.size() && place.end % 4 != 0) return place.name + ": not padded";
    std::vector<bool> covered(data_end - data, false);
    for (size_t j = 0; j < rows; ++j) {
      const size_t row = tag + 8 + 12 * j;
      if (j > 0 && std::memcmp(bytes.data() + row - 8, bytes.data() + row + 4, 8) > 0) {
        return place.name + ": rows out of key order";
      }
      size_t at = data + static_cast<size_t>(Int32At(bytes, row));
      do {
        if (at + 2 > data_end) return place.name + ": a text runs past its TDAT";
        covered[at - data] = covered[at - data + 1] = true;
        at += 2;
      } while (bytes[at - 2] != 0 || bytes[at - 1] != 0);
    }
    if (place.name == dense && std::find(covered.begin(), covered.end(), false) != covered.end()) {
      return place.name + ": text data that no row uses";
    }
  }
  return std::string();
}

std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

struct Fixture {
  const char* name;
  bool vc, aligned;
  std::string bytes;
  std::string table, key, text;  // one change
};

// Tables whose texts end on an odd pair of bytes, so that the aligned file pads behind them.
std::vector<std::pair<std::string, std::string>> ThreeTables() {
  return {
      {"MAIN", Block({{0, "A"}, {6, "B"}}, Units("ab") + Units("cde"))},
      {"T1", Block({{0, "K"}}, Units("x"))},
      {"T2", Block({{0, "L"}, {6, "M"}}, Units("yz") + Units("w"))},
  };
}

// Texts in an order of their own: D, B, A, C.
const std::string kOwnOrderData = Units("dd") + Units("bbbb") + Units("a") + Units("ccc");
const std::vector<Row> kOwnOrderRows = {{16, "A"}, {6, "B"}, {20, "C"}, {0, "D"}};

// A and C on one text; B into the middle of A's text; E beyond a stretch no row uses.
const std::string kSharedData = Units("hello world") + Units("cab") + std::string(4, 'J') + Units("end");
const std::vector<Row> kSharedRows = {{0, "A"}, {12, "B"}, {0, "C"}, {24, "D"}, {36, "E"}};

// ThreeTables aligned, with bytes behind the names' zeros as some real files have them: in
// the directory ("MAIN\0   ", "T1\0\0\xC4\x18\0\0") and in front of T2's block.
std::string BytesBehindNames() {
  std::string bytes = VcFile(ThreeTables(), true);
  bytes.replace(8 + 5, 3, "   ");
  bytes.replace(20 + 4, 2, "\xC4\x18");
  const size_t t2 = static_cast<size_t>(Int32At(bytes, 32 + 8));
  bytes.replace(t2 + 3, 5, std::string("\x01zz\0\x7F", 5));
  return bytes;
}

std::vector<Fixture> Fixtures() {
  std::vector<std::pair<std::string, std::string>> with_shared = ThreeTables();
  with_shared[1].second = Block(kSharedRows, kSharedData);
  return {
      {"vice city, aligned blocks", true, true, VcFile(ThreeTables(), true), "T1", "K", "xy"},
      {"vice city, aligned blocks, a change that needs no padding", true, true, VcFile(ThreeTables(), true), "MAIN",
       "B", "cdef"},
      {"vice city, unaligned blocks", true, false, VcFile(ThreeTables(), false), "T1", "K", "xy"},
      {"vice city, a text of the same length", true, false, VcFile(ThreeTables(), false), "MAIN", "B", "cdf"},
      {"vice city, shared texts and unused bytes", true, true, VcFile(with_shared, true), "T1", "D", "new"},
      {"vice city, bytes behind the names' zeros", true, true, BytesBehindNames(), "T2", "M", "changed"},
      {"gta 3, texts in an order of their own", false, false, Block(kOwnOrderRows, kOwnOrderData), "MAIN", "B", "new"},
      {"gta 3, shared texts", false, false, Block(kSharedRows, kSharedData), "MAIN", "C", "new"},
      {"gta 3, a row into the middle of a text", false, false, Block(kSharedRows, kSharedData), "MAIN", "A", "new"},
      {"gta 3, padded to 4", false, true, Block({{0, "A"}}, Units("ab")) + std::string(2, '\0'), "MAIN", "A", "abcd"},
  };
}

class KeptLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
    app.fs.PutFile("C:\\game\\gta3.exe", "exe");
  }

  // The file after a run of `lines` on `bytes`.
  std::string AfterRun(const Fixture& fixture, std::vector<std::string> lines) {
    app.fs.PutFile(kText + "american.gxt", fixture.bytes);
    lines.insert(lines.begin(), {"950", fixture.vc ? "VC" : "G3", "PATH=C:\\game", "QUIET=1"});
    app.state.Prepared.SetLines(lines);
    EXPECT_TRUE(ApplyHeader(app.context, app.state.Prepared).ok());
    EXPECT_EQ(RunPatch(app.context), RunEnd::kCompleted);
    return app.File(kText + "american.gxt");
  }

  // A line for every entry of the file, each setting the text it has.
  static std::vector<std::string> SameTexts(const std::string& bytes) {
    TableStore store;
    EXPECT_EQ(ReadGxt(bytes, store).error, GxtError::kNone);
    std::vector<std::string> lines;
    for (int t = 0; t < store.TableCount(); ++t) {
      const TTable& table = store.Table(t);
      for (int j = 1; j <= table.Count; ++j) {
        std::string text;
        for (char16_t unit : table.Entries[j].Value().ToText()) text += static_cast<char>(unit);
        lines.push_back("american." + table.Name + "." + std::string(table.Entries[j].Key()) + "=" + text);
      }
    }
    return lines;
  }

  const std::string kText = "C:\\game\\text\\";
  TestApp app;
};

TEST_F(KeptLayoutTest, ASaveThatChangesNothingIsByteIdentical) {
  for (const Fixture& fixture : Fixtures()) {
    SCOPED_TRACE(fixture.name);
    TableStore store;
    ASSERT_EQ(ReadGxt(fixture.bytes, store).error, GxtError::kNone);
    std::string written, error;
    ASSERT_TRUE(WriteGxt(store, fixture.vc, written, error)) << error;
    EXPECT_TRUE(written == fixture.bytes);
    EXPECT_EQ(GxtFileSize(store, fixture.vc), static_cast<int64_t>(fixture.bytes.size()));
    // A list that sets every text to the text the file holds.
    EXPECT_TRUE(AfterRun(fixture, SameTexts(fixture.bytes)) == fixture.bytes);
  }
}

TEST_F(KeptLayoutTest, OneChangeChangesOnlyItsTablesBlock) {
  for (const Fixture& fixture : Fixtures()) {
    SCOPED_TRACE(fixture.name);
    const std::string after = AfterRun(fixture, {"american." + fixture.table + "." + fixture.key + "=" + fixture.text});
    TableStore before_store, after_store;
    ASSERT_EQ(ReadGxt(fixture.bytes, before_store).error, GxtError::kNone);
    ASSERT_EQ(ReadGxt(after, after_store).error, GxtError::kNone);
    const int t = after_store.FindTable(fixture.table);
    const int j = after_store.FindEntry(t, fixture.key);
    ASSERT_GT(j, 0);
    EXPECT_EQ(after_store.Table(t).Entries[j].Value(), TextFromBytes(fixture.text));
    before_store.SetValue(t, j, TextFromBytes(fixture.text));
    std::string expected, error;
    ASSERT_TRUE(WriteGxt(before_store, fixture.vc, expected, error));
    EXPECT_TRUE(after == expected);
    if (!fixture.vc) continue;
    EXPECT_EQ(DifferencesOutside(fixture.bytes, after, fixture.table), "");
    EXPECT_EQ(BlockRuleBroken(after, fixture.aligned, fixture.table), "");
  }
}

// The texts the list leaves alone stay in the file's order, shared as they were; the new
// ones follow in key order, and nothing else of the old text data stays.
TEST_F(KeptLayoutTest, ChangedTextsFollowTheKeptOnesInKeyOrder) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
    std::string expected;
  } cases[] = {
      {"texts in an order of their own",
       Block(kOwnOrderRows, kOwnOrderData),
       {"american.MAIN.D=n1", "american.MAIN.B=n2", "american.MAIN.AA=n3"},
       // Kept: A's and C's texts, in file order; then AA, B, D.
       Block({{0, "A"}, {12, "AA"}, {18, "B"}, {4, "C"}, {24, "D"}},
             Units("a") + Units("ccc") + Units("n3") + Units("n2") + Units("n1"))},
      {"shared texts, one of the rows changing",
       Block(kSharedRows, kSharedData),
       {"american.MAIN.C=new"},
       // A and B keep "hello world" and its middle; D and E theirs; the unused bytes go.
       Block({{0, "A"}, {12, "B"}, {40, "C"}, {24, "D"}, {32, "E"}},
             Units("hello world") + Units("cab") + Units("end") + Units("new"))},
      {"a row into the middle of a text keeps its part alone",
       Block(kSharedRows, kSharedData),
       {"american.MAIN.A=new"},
       // C keeps the whole text, so B still points into it.
       Block({{40, "A"}, {12, "B"}, {0, "C"}, {24, "D"}, {32, "E"}},
             Units("hello world") + Units("cab") + Units("end") + Units("new"))},
      {"the middle of a text alone",
       Block(kSharedRows, kSharedData),
       {"american.MAIN.A=na", "american.MAIN.C=nc"},
       Block({{28, "A"}, {0, "B"}, {34, "C"}, {12, "D"}, {20, "E"}},
             Units("world") + Units("cab") + Units("end") + Units("na") + Units("nc"))},
      {"a line that sets the text the file holds leaves it where it stands",
       Block(kOwnOrderRows, kOwnOrderData),
       {"american.MAIN.B=bbbb", "american.MAIN.D=n1", "american.MAIN.C=ccc"},
       Block({{10, "A"}, {0, "B"}, {14, "C"}, {22, "D"}}, Units("bbbb") + Units("a") + Units("ccc") + Units("n1"))},
      {"padding behind the text data stays",
       Block({{0, "A"}}, Units("ab")) + std::string(2, '\0'),
       {"american.MAIN.A=abcd"},
       Block({{0, "A"}}, Units("abcd")) + std::string(2, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture fixture{c.name, false, false, c.bytes, "", "", ""};
    EXPECT_EQ(AfterRun(fixture, c.lines), c.expected);
  }
}

// A list that changes nothing writes nothing, bytes behind the names' zeros and all; one that
// changes a table keeps those bytes too, in the directory and in front of the block.
TEST_F(KeptLayoutTest, BytesBehindTheNamesZerosStay) {
  const Fixture fixture{"", true, true, BytesBehindNames(), "", "", ""};
  EXPECT_TRUE(AfterRun(fixture, SameTexts(fixture.bytes)) == fixture.bytes);
  EXPECT_EQ(app.File(kText + "gta Lingofix Backup\\american.gxt"), "<missing>");
  EXPECT_NE(std::find(app.ui.log.begin(), app.ui.log.end(), "american.GXT holds these texts already and stays as it was."),
            app.ui.log.end());
  const std::string after = AfterRun(fixture, {"american.T2.M=changed", "american.NEW.K=new"});
  EXPECT_EQ(after.substr(8, 8), fixture.bytes.substr(8, 8));
  EXPECT_EQ(after.substr(20, 8), fixture.bytes.substr(20, 8));
  EXPECT_EQ(after.substr(32, 8), fixture.bytes.substr(32, 8));
  EXPECT_EQ(after.substr(44, 8), Name8("NEW"));
  const size_t t2_before = static_cast<size_t>(Int32At(fixture.bytes, 40));
  const size_t t2_after = static_cast<size_t>(Int32At(after, 40));
  EXPECT_EQ(after.substr(t2_after, 8), fixture.bytes.substr(t2_before, 8));
  TableStore back;
  ASSERT_EQ(ReadGxt(after, back).error, GxtError::kNone);
  EXPECT_EQ(back.Table(back.FindTable("T2")).Entries[2].Value(), TextFromBytes("changed"));
}

TEST_F(KeptLayoutTest, NewTablesFollowTheFilesAlignment) {
  for (bool aligned : {true, false}) {
    SCOPED_TRACE(aligned ? "aligned" : "unaligned");
    Fixture fixture{"", true, aligned, VcFile(ThreeTables(), aligned), "", "", ""};
    const std::string after = AfterRun(fixture, {"american.NEW.K=abc", "american.T1.K=xy"});
    EXPECT_EQ(BlockRuleBroken(after, aligned, "NEW"), "");
    EXPECT_EQ(BlockRuleBroken(after, aligned, "T1"), "");
    // The new table stands behind the others, which keep their bytes.
    const std::vector<Place> places = Places(after);
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places.back().name, "NEW");
    EXPECT_EQ(after.size() % 4 == 0, aligned);
    const std::vector<Place> old_places = Places(fixture.bytes);
    EXPECT_EQ(after.substr(places[0].begin, places[0].end - places[0].begin),
              fixture.bytes.substr(old_places[0].begin, old_places[0].end - old_places[0].begin));
  }
}

// A block the save would not write so is laid out anew even when the list leaves it alone:
// rows out of key order, a TDAT length that does not hold its texts, a key block whose
// length is not a number of rows.
TEST_F(KeptLayoutTest, BlocksBreakingTheGamesRulesAreLaidOutAnew) {
  const struct {
    const char* name;
    std::string block;
  } cases[] = {
      {"rows out of key order", Block({{0, "B"}, {4, "A"}}, Units("b") + Units("a"))},
      {"TDAT length short", "TKEY" + I32(12) + I32(0) + Name8("A") + "TDAT" + I32(2) + Units("a")},
      {"key block length not whole rows", "TKEY" + I32(13) + I32(0) + Name8("A") + "x" + "TDAT" + I32(4) + Units("a")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = VcFile({{"MAIN", c.block}, {"T1", Block({{0, "K"}}, Units("kk"))}}, true);
    TableStore store;
    ASSERT_EQ(ReadGxt(bytes, store).error, GxtError::kNone);
    std::string written, error;
    ASSERT_TRUE(WriteGxt(store, true, written, error));
    EXPECT_NE(written, bytes);
    EXPECT_EQ(BlockRuleBroken(written, true, "MAIN"), "");
    EXPECT_EQ(DifferencesOutside(bytes, written, "MAIN"), "");
    TableStore back;
    ASSERT_EQ(ReadGxt(written, back).error, GxtError::kNone);
    // The same entries; the rows may have changed places.
    EXPECT_EQ(SortedLines(DescribeStore(back)), SortedLines(DescribeStore(store)));
  }
}

// Rows into one long text, which a reader takes only because the file holds bytes that no
// row uses. Once a change leaves those out the kept overlaps would decode to more than the
// file holds, so every text goes out on its own and the file still reads.
TEST_F(KeptLayoutTest, OverlapsThatOnlyUnusedBytesMadeReadableGoOutApart) {
  const std::string text(100, 'x');
  std::vector<Row> rows;
  for (int j = 0; j < 20; ++j) rows.push_back(Row{2 * j, "K" + std::to_string(10 + j)});
  const std::string bytes = Block(rows, Units(text) + std::string(2000, 'J'));
  TableStore before;
  ASSERT_EQ(ReadGxt(bytes, before).error, GxtError::kNone);
  Fixture fixture{"", false, false, bytes, "", "", ""};
  EXPECT_TRUE(AfterRun(fixture, SameTexts(bytes)) == bytes);
  const std::string after = AfterRun(fixture, {"american.MAIN.K29=changed"});
  TableStore back;
  ASSERT_EQ(ReadGxt(after, back).error, GxtError::kNone);
  // Each text on its own: the suffixes of 100 to 82 units and "changed".
  size_t expected = 16 + 12 * 20 + 2 * (7 + 1);
  for (int j = 0; j < 19; ++j) expected += 2 * (100 - j + 1);
  EXPECT_EQ(after.size(), expected);
  before.SetValue(0, 20, TextFromBytes("changed"));
  EXPECT_EQ(SortedLines(DescribeStore(back)), SortedLines(DescribeStore(before)));
}

}  // namespace
}  // namespace lfx
