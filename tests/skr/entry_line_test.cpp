#include "skr/entry_line.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace lfx {
namespace {

TEST(EntryLine, FieldsFromLeftToRight) {
  // "-" marks a field the line does not give.
  struct Case {
    const char* line;
    const char* file;
    const char* table;
    const char* key;
    const char* text;
  } cases[] = {
      {"f.t.k=x", "f", "t", "k", "x"},
      {"f.t.k.m=x=y.z", "f", "t", "k.m", "x=y.z"},
      {"f=g.t.k=x", "f=g", "t", "k", "x"},
      {"f.t.k", "f", "t", "-", "k"},
      {"f.t=", "f", "-", "-", "t="},
      {"", "-", "-", "-", ""},
      {"f..k=x", "f", "", "k", "x"},
      {"f.t.=x", "f", "t", "", "x"},
      {"no dot = here", "-", "-", "-", "no dot = here"},
      {".t.k=x", "", "t", "k", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EntryLine entry = SplitEntryLine(c.line);
    EXPECT_EQ(entry.has_file ? entry.file : "-", c.file);
    EXPECT_EQ(entry.has_table ? entry.table : "-", c.table);
    EXPECT_EQ(entry.has_key ? entry.key : "-", c.key);
    EXPECT_EQ(entry.text, c.text);
  }
}

// Long lines are split by a look at their first 32 bytes: with dots and equals signs in any
// place in or behind those bytes, the fields must be the ones the rule above gives.
TEST(EntryLine, LongLinesSplitLikeShortOnes) {
  std::mt19937 random(3);
  for (int round = 0; round < 3000; ++round) {
    std::string line(32 + random() % 24, 'x');
    for (int marks = static_cast<int>(random() % 5); marks > 0; --marks) line[random() % line.size()] = random() % 2 ? '.' : '=';
    const size_t first_dot = line.find('.');
    const size_t second_dot = first_dot == std::string::npos ? first_dot : line.find('.', first_dot + 1);
    const size_t equals = second_dot == std::string::npos ? second_dot : line.find('=', second_dot + 1);
    const EntryLine entry = SplitEntryLine(line);
    SCOPED_TRACE(line);
    ASSERT_EQ(entry.has_key, equals != std::string::npos);
    if (entry.has_key) {
      EXPECT_EQ(entry.file, line.substr(0, first_dot));
      EXPECT_EQ(entry.table, line.substr(first_dot + 1, second_dot - first_dot - 1));
      EXPECT_EQ(entry.key, line.substr(second_dot + 1, equals - second_dot - 1));
      EXPECT_EQ(entry.text, line.substr(equals + 1));
    }
  }
}

}  // namespace
}  // namespace lfx
