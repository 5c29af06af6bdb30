/*
 * Runs SplitEntryLine over a table of lines and compares each field with the expected one, keeping
 * a field that is missing apart from one that is given but empty.
 */
#include "patch/entry_line.h"

#include <gtest/gtest.h>

namespace lfx {
namespace {

// The first dot ends the file and the second the table; only behind those does an equals sign end
// the key, so f.t.k.m=x=y.z has the key k.m and the text x=y.z.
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

}  // namespace
}  // namespace lfx
