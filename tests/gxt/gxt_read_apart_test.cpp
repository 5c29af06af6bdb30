// A large vice city file's tables are read on several threads. Whatever the file holds, that
// read ends as the read in order does: where both succeed, in the same tables and the same
// bytes; where the file is faulty, with the same message.
#include <gtest/gtest.h>

#include "fuzz/fuzz_targets.h"
#include "gxt/gxt_format.h"
#include "platform/posix/posix_side_work.h"
#include "fakes/scripted_platform.h"
#include "support/gxt_bytes.h"

namespace lfx {
namespace {

using namespace testing_bytes;

std::vector<std::pair<std::string, std::vector<Entry>>> SixTables() {
  std::vector<std::pair<std::string, std::vector<Entry>>> tables;
  for (const char* name : {"MAIN", "T1", "T2", "T3", "T4", "T5"}) {
    std::vector<Entry> entries;
    for (int k = 0; k < 20; ++k) entries.push_back({"K" + std::to_string(10 + k), std::string(name) + " text " + std::to_string(k)});
    tables.push_back({name, entries});
  }
  return tables;
}

// A block whose `rows` rows all point at one text of `units` units: their texts overlap.
std::string SharedTextBlock(const std::string& name, int rows, int units) {
  std::string block = Name8(name) + "TKEY" + I32(12 * rows);
  for (int k = 0; k < rows; ++k) block += I32(0) + Name8("S" + std::to_string(100 + k));
  const std::string text = Units(std::string(static_cast<size_t>(units), 'x'));
  return block + "TDAT" + I32(static_cast<int64_t>(text.size())) + text;
}

// MAIN and then `blocks`, named T1 on, each already a whole block with its name.
std::string FileOf(const std::vector<std::string>& blocks) {
  const std::string main_block = KeyBlock({{"A", "alpha"}});
  const int64_t directory = 12 * static_cast<int64_t>(blocks.size() + 1);
  std::string rows = Name8("MAIN") + I32(8 + directory);
  int64_t at = 8 + directory + static_cast<int64_t>(main_block.size());
  for (size_t i = 0; i < blocks.size(); ++i) {
    rows += Name8("T" + std::to_string(i + 1)) + I32(at);
    at += static_cast<int64_t>(blocks[i].size());
  }
  std::string file = "TABL" + I32(directory) + rows + main_block;
  for (const std::string& block : blocks) file += block;
  return file;
}

std::string Replaced(std::string bytes, const std::string& from, const std::string& to, int nth) {
  size_t at = 0;
  for (int i = 0; i <= nth; ++i) at = bytes.find(from, i == 0 ? 0 : at + 1);
  return at == std::string::npos ? bytes : bytes.replace(at, from.size(), to);
}

TEST(GxtReadApartTest, EndsAsTheReadInOrder) {
  const std::string good = MultiFile(SixTables());
  // Each table's overlapping texts fit the file, any two together do not: a read in order
  // decodes the second and the third table's shared text once only.
  const std::string half = SharedTextBlock("T1", 12, 40).substr(8);
  const std::string three = FileOf({Name8("T1") + half, Name8("T2") + half, Name8("T3") + half});
  ASSERT_LT(12 * 40, static_cast<int>(three.size()));
  ASSERT_GT(2 * 12 * 40, static_cast<int>(three.size()));
  // Two tables leave less than one text for the third: a read in order refuses the file there.
  std::string refused;
  for (int rows = 1; refused.empty() && rows < 200; ++rows) {
    const std::string block = SharedTextBlock("T1", rows, 40).substr(8);
    const std::string file = FileOf({Name8("T1") + block, Name8("T2") + block, Name8("T3") + block});
    const int size = static_cast<int>(file.size());
    if (2 * rows * 40 <= size && 2 * rows * 40 > size - 40) refused = file;
  }
  ASSERT_FALSE(refused.empty());
  struct Case {
    const char* name;
    std::string bytes;
    GxtError error;
  } cases[] = {
      {"six sound tables", good, GxtError::kNone},
      {"the fourth table without TDAT", Replaced(good, "TDAT", "TDAX", 3), GxtError::kTdatNotFound},
      {"the last table's name unlike its row", Replaced(good, "T5", "T6", 1), GxtError::kNameMismatch},
      {"texts overlapping within one table", FileOf({SharedTextBlock("T1", 400, 40), Name8("T2") + KeyBlock({{"B", "b"}})}),
       GxtError::kNone},
      {"overlaps that only the tables together make too many", three, GxtError::kNone},
      {"overlaps that leave no room for the third table", refused, GxtError::kTooMuchText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadsDiffer(ShareBytes(c.bytes)), "");
    TableStore store;
    ScriptedSideWork side;
    const GxtReadResult result = ReadGxt(ShareBytes(c.bytes), store, &side, 0);
    EXPECT_EQ(result.error, c.error) << GxtErrorText(result, "x.gxt");
  }
}

// Bytes that note what they are asked to give back.
class NotedBytes : public ByteView {
 public:
  explicit NotedBytes(const std::string& bytes) : ByteView(bytes) {}
  void Unload(size_t offset, size_t length) const override { given_back.push_back({offset, length}); }
  mutable std::vector<std::pair<size_t, size_t>> given_back;
};

// The system may map a large page of its cache (2 MiB) around each table's first bytes: the
// plan gives that back at once for every table that begins past the first such page.
TEST(GxtReadApartTest, ThePlanGivesBackTheLargePageAroundEachTablesStart) {
  // A program built for one thread has no helpers, and this way of theirs drops out of it.
  if (ScriptedSideWork probe; HelpersOf(&probe) == 0) GTEST_SKIP() << "built for one thread";
  std::vector<std::pair<std::string, std::vector<Entry>>> tables;
  for (const char* name : {"MAIN", "T1", "T2", "T3"}) tables.push_back({name, {{"A", std::string(1500000, 'x')}}});
  const std::string file = MultiFile(tables);
  const auto bytes = std::make_shared<const NotedBytes>(file);
  TableStore store;
  ScriptedSideWork side;
  ASSERT_EQ(ReadGxt(bytes, store, &side, 0).error, GxtError::kNone);
  constexpr size_t kLargePage = size_t{2} << 20;
  for (int t = 1; t < 4; ++t) {
    const size_t start = static_cast<size_t>(store.Table(t).File.bytes.data() - file.data());
    ASSERT_GE(start, kLargePage);
    const size_t page = start / kLargePage * kLargePage;
    bool given = false;
    for (const auto& range : bytes->given_back) given = given || (range.first <= page && range.first + range.second >= page + kLargePage);
    EXPECT_TRUE(given) << store.Table(t).Name << " begins at " << start;
  }
}

// On real threads: the tables end where the read in order puts them, and the last table read
// is the one the result names.
TEST(GxtReadApartTest, OnThreadsTheTablesAreTheReadInOrdersOwn) {
  const SharedBytes bytes = ShareBytes(MultiFile(SixTables()));
  TableStore in_order, apart;
  ASSERT_EQ(ReadGxt(bytes, in_order).error, GxtError::kNone);
  PosixSideWork side;
  const GxtReadResult result = ReadGxt(bytes, apart, &side, 0);
  ASSERT_EQ(result.error, GxtError::kNone);
  EXPECT_EQ(result.table, "T5");
  ASSERT_EQ(apart.TableCount(), 6);
  for (int t = 0; t < 6; ++t) {
    EXPECT_EQ(apart.Table(t).Name, in_order.Table(t).Name);
    ASSERT_EQ(apart.Table(t).Count, 20);
    EXPECT_EQ(apart.Table(t).Entries[20].Value().bytes(), in_order.Table(t).Entries[20].Value().bytes());
  }
}

}  // namespace
}  // namespace lfx
