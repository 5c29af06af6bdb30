#include "store/table_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace lfx {
namespace {

Text T(const std::string& s) { return TextFromBytes(s); }

TEST(TableStore, EmptyStoreFindsNoTable) {
  TableStore store;
  EXPECT_EQ(store.FindTable("MAIN"), -1);
  EXPECT_EQ(store.FindTable(""), -1);
}

TEST(TableStore, FirstMatchRules) {
  TableStore store;
  ASSERT_EQ(store.AddTable("MAIN"), 0);
  ASSERT_EQ(store.AddTable("ABC"), 1);
  ASSERT_EQ(store.AddTable("MAIN"), 2);  // a duplicate name is never found
  ASSERT_TRUE(store.AppendEntry(1, "KEY", T("first")));
  ASSERT_TRUE(store.AppendEntry(1, "key", T("lower")));
  ASSERT_TRUE(store.AppendEntry(1, "KEY", T("second")));
  ASSERT_TRUE(store.AppendEntry(1, "", T("empty key")));
  ASSERT_TRUE(store.AppendEntry(1, "LONGKEY12", T("long")));

  struct Case {
    const char* table;
    const char* key;
    int table_index;
    int entry_index;
  } cases[] = {
      {"MAIN", "KEY", 0, 0},  {"ABC", "KEY", 1, 1},       {"ABC", "key", 1, 2},   {"ABC", "Key", 1, 0},
      {"ABC", "", 1, 4},      {"ABC", "LONGKEY1", 1, 0},  {"ABC", "LONGKEY12", 1, 5}, {"abc", "KEY", -1, 0},
      {"MAI", "KEY", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.key);
    int t = store.FindTable(c.table);
    EXPECT_EQ(t, c.table_index);
    if (t >= 0) EXPECT_EQ(store.FindEntry(t, c.key), c.entry_index);
  }
}

TEST(TableStore, SetValueChangesOnlyTheFirstOfDuplicates) {
  TableStore store;
  int t = store.AddTable("MAIN");
  store.AppendEntry(t, "A", T("one"));
  store.AppendEntry(t, "A", T("two"));
  store.SetValue(t, store.FindEntry(t, "A"), T("changed"));
  EXPECT_EQ(store.Table(t).Entries[1].Value(), T("changed"));
  EXPECT_EQ(store.Table(t).Entries[2].Value(), T("two"));
  EXPECT_EQ(store.FindEntry(t, "A"), 1);
  EXPECT_EQ(store.Table(t).Count, 2);
  EXPECT_TRUE(store.Table(t).Entries[0].Value().empty());
}

TEST(TableStore, ClearThenAddGivesEmptyTablesAndFreshIndexes) {
  TableStore store;
  int t = store.AddTable("OLD");
  store.AppendEntry(t, "K", T("stale"));
  store.AddTable("MAIN");
  store.Clear();
  EXPECT_EQ(store.TableCount(), 0);
  EXPECT_EQ(store.FindTable("OLD"), -1);
  int fresh = store.AddTable("NEW");
  EXPECT_EQ(fresh, 0);
  EXPECT_EQ(store.Table(fresh).Count, 0);
  EXPECT_EQ(store.FindEntry(fresh, "K"), 0);
  EXPECT_EQ(store.FindTable("MAIN"), -1);
}

TEST(TableStore, AppendedEntriesComeAfterOlderOnesAndAreFound) {
  TableStore store;
  int t = store.AddTable("MAIN");
  for (int i = 0; i < 5000; ++i) ASSERT_TRUE(store.AppendEntry(t, "K" + std::to_string(i), T("v")));
  for (int i = 0; i < 5000; i += 97) EXPECT_EQ(store.FindEntry(t, "K" + std::to_string(i)), i + 1);
  EXPECT_EQ(store.FindEntry(t, "K5000"), 0);
}

TEST(TableStore, RefusesBeyondItsLimits) {
  TableStore store;
  for (int i = 0; i < kMaxTables; ++i) ASSERT_EQ(store.AddTable("T" + std::to_string(i)), i);
  EXPECT_EQ(store.AddTable("ONE MORE"), -1);
  EXPECT_EQ(store.TableCount(), kMaxTables);
  EXPECT_EQ(store.FindTable("ONE MORE"), -1);

  int t = 0;
  for (int j = 0; j < kMaxEntries; ++j) ASSERT_TRUE(store.AppendEntry(t, std::to_string(j), Text()));
  EXPECT_FALSE(store.AppendEntry(t, "X", Text()));
  EXPECT_EQ(store.Table(t).Count, kMaxEntries);
  EXPECT_EQ(store.FindEntry(t, "X"), 0);
}

// An entry keeps its key's length in 16 bits: the longest key it takes comes back whole with
// its text, and a longer one is refused, copied or not, leaving the table as it was.
TEST(TableStore, TheLongestKeyComesBackWholeAndALongerOneIsRefused) {
  TableStore store;
  const int t = store.AddTable("MAIN");
  const std::string longest(TData::kMaxKeySize - 1, 'k'), longer(TData::kMaxKeySize, 'k');
  ASSERT_TRUE(store.AppendEntry(t, longest, T("text")));
  EXPECT_FALSE(store.AppendEntry(t, longer, T("refused")));
  EXPECT_FALSE(store.AppendRetainedEntry(t, longer, TextSpan()));
  ASSERT_EQ(store.Table(t).Count, 1);
  EXPECT_EQ(store.Table(t).Entries[1].Key(), longest);
  EXPECT_EQ(store.Table(t).Entries[1].Value().ToText(), T("text"));
  store.SetValue(t, 1, store.Table(t).Entries[0].Value());
  EXPECT_EQ(store.Table(t).Entries[1].Key(), longest);
  EXPECT_EQ(store.FindEntry(t, longest), 1);
}

// Keys that lie in a retained buffer stay there; any other key is copied, so the caller's
// bytes may go away (the sanitizer build would catch a key read from them).
TEST(TableStore, KeysOutsideRetainedBuffersAreCopied) {
  TableStore store;
  SharedBytes list = ShareBytes("MAIN.IN_LIST=x");
  store.Retain(list);
  const int t = store.AddTable("MAIN");
  const std::string_view in_list = std::string_view(*list).substr(5, 7);
  ASSERT_TRUE(store.AppendEntry(t, in_list, TextSpan()));
  {
    std::string passing = "PASSING";
    ASSERT_TRUE(store.AppendEntry(t, passing, TextSpan()));
    passing.assign("OVERWRITTEN BY THE CALLER");
  }
  EXPECT_EQ(store.Table(t).Entries[1].Key().data(), in_list.data());
  EXPECT_EQ(store.Table(t).Entries[2].Key(), "PASSING");
  EXPECT_EQ(store.FindEntry(t, "PASSING"), 2);
  EXPECT_EQ(store.FindEntry(t, "IN_LIST"), 1);
}

// A table's sorted front is searched and the rest hashed; whatever the keys, a lookup must
// give what a scan from the front gives: the first position holding the key. The tables
// here are sorted, sorted with an unsorted tail, or unsorted from the start, with repeated
// keys, keys that do not fit eight bytes or hold a zero byte, and lookups in key order, in
// reverse and at random, with additions between them.
TEST(TableStore, LookupsGiveTheFirstMatchWhateverTheOrderOfTheKeys) {
  std::mt19937 random(5);
  const std::vector<std::string> pool = {"", "A", "A0", "AB", "ABC", "B", "K1", "K10", "K1_", "ZZZZZZZZ",
                                         "LONGKEY12", std::string("A\0B", 3), std::string("A\0", 2), "\xE9T", "k1"};
  for (int round = 0; round < 60; ++round) {
    std::vector<std::string> keys;
    const int count = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) keys.push_back(pool[random() % pool.size()]);
    const int sorted_front = static_cast<int>(random() % (count + 1));
    std::sort(keys.begin(), keys.begin() + sorted_front, [](const std::string& a, const std::string& b) {
      return OrderOfEightBytes(a) < OrderOfEightBytes(b) || (OrderOfEightBytes(a) == OrderOfEightBytes(b) && a < b);
    });
    TableStore store;
    const int t = store.AddTable("T");
    for (const std::string& key : keys) ASSERT_TRUE(store.AppendEntry(t, key, T("x")));
    std::vector<std::string> asked = pool;
    if (round % 3 == 1) std::reverse(asked.begin(), asked.end());
    if (round % 3 == 2) std::shuffle(asked.begin(), asked.end(), random);
    for (int pass = 0; pass < 2; ++pass) {
      for (const std::string& key : asked) {
        int first = 0;
        for (int j = 1; j <= store.Table(t).Count && first == 0; ++j) {
          if (store.Table(t).Entries[j].Key() == key) first = j;
        }
        ASSERT_EQ(store.FindEntry(t, key), first) << "round " << round << " key " << key;
      }
      // Additions land behind the sorted front and must be found as well.
      ASSERT_TRUE(store.AppendEntry(t, pool[random() % pool.size()], T("added")));
      if (pass == 0) store.DropIndex(t);
    }
  }
}

}  // namespace
}  // namespace lfx
