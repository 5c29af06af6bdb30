/*
 * Pins down the bytes WriteGxt produces from a TableStore and what ReadGxt accepts, refuses and
 * puts back into a store. The writer tests compare with files assembled by hand from tags,
 * lengths, rows and texts. The round-trip tests feed written bytes to the reader and write the
 * result again. The reader tests build odd or faulty files directly and check the error code, the
 * user's message or the decoded rows. Two layouts run through all of this: one bare key block, or
 * a directory of tables followed by their blocks.
 */
#include "gxt/gxt_format.h"

#include <gtest/gtest.h>

#include "support/gxt_bytes.h"
#include "support/store_text.h"

namespace lfx {
namespace {

using namespace testing_bytes;

Text T(const std::string& s) { return TextFromBytes(s); }

// Uses EXPECT because the ASSERT macros return without a value and do not compile in a function
// that returns a string. A failed write is thus reported with its error text, and the test goes on
// with whatever bytes there are.
std::string Write(const TableStore& store, bool vc) {
  std::string bytes;
  std::string error;
  EXPECT_TRUE(WriteGxt(store, vc, bytes, error)) << error;
  return bytes;
}

TEST(GxtWriter, SingleTableExampleIsByteExact) {
  TableStore store;
  store.AppendEntry(store.AddTable("MAIN"), "ABC", T("Hi"));
  // The explicit lengths 8 and 6 are needed: without them the strings would end at their first
  // zero byte. A key row is a 4-byte offset and then an 8-byte name. The total is 4 + 4 + 12 + 4 +
  // 4 + 6 = 34.
  std::string expected = "TKEY" + I32(12) + I32(0) + std::string("ABC\0\0\0\0\0", 8) + "TDAT" + I32(6) +
                         std::string("H\0i\0\0\0", 6);
  std::string bytes = Write(store, false);
  EXPECT_EQ(bytes.size(), 34u);
  EXPECT_EQ(bytes, expected);
}

TEST(GxtWriter, MultiTableExampleIsByteExact) {
  TableStore store;
  store.AppendEntry(store.AddTable("MAIN"), "A", T("x"));
  store.AppendEntry(store.AddTable("T1"), "B", T("y"));
  std::string bytes = Write(store, true);
  // Directory rows put the name before the position, the reverse of key rows. Header and directory
  // take 8 + 24 bytes, so MAIN's block stands at 32. It is 32 bytes long, which puts T1 at 64.
  // T1's position points at its 8-byte name, and its TKEY follows at 72.
  std::string expected = "TABL" + I32(24) + Name8("MAIN") + I32(32) + Name8("T1") + I32(64) +
                         KeyBlock({{"A", "x"}}) + Name8("T1") + KeyBlock({{"B", "y"}});
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(bytes.substr(72, 4), "TKEY");
  EXPECT_EQ(KeyBlock({{"A", "x"}}).size(), 32u);
}

TEST(GxtWriter, EmptyMultiTableStoreIsEightBytesAndRefusedAtLoad) {
  TableStore store;
  std::string bytes = Write(store, true);
  EXPECT_EQ(bytes, "TABL" + I32(0));
  // The game needs a MAIN table, so a file without one is not loaded for patching.
  TableStore back;
  GxtReadResult result = ReadGxt(bytes, back);
  EXPECT_EQ(result.error, GxtError::kNoMainTable);
  // The layout is reported even though the read fails, as the tag alone decides it.
  EXPECT_TRUE(result.is_vc);
}

TEST(GxtWriter, DataLengthIsTheWholeTextData) {
  TableStore store;
  int t = store.AddTable("MAIN");
  store.AppendEntry(t, "A", T("abc"));
  store.AppendEntry(t, "B", T(""));
  std::string bytes = Write(store, false);
  // 2 x (3 + 1) + 2 x (0 + 1)
  EXPECT_EQ(bytes.substr(8 + 24, 4), "TDAT");
  EXPECT_EQ(bytes.substr(8 + 24 + 4, 4), I32(10));
  // 50 bytes in all: nothing follows the last text's zero unit in the default layout.
  EXPECT_EQ(bytes.size(), 8u + 24u + 8u + 10u);
}

// The writer accepts a table without entries, but the reader answers these same 16 bytes with
// kEmptyKeyBlock, so such a file cannot be loaded again.
TEST(GxtWriter, EmptyTableIsWrittenWithZeroLengths) {
  TableStore store;
  store.AddTable("MAIN");
  EXPECT_EQ(Write(store, false), "TKEY" + I32(0) + "TDAT" + I32(0));
}

// Texts that no file holds (here: all) go out in the order of their rows, key order.
TEST(GxtWriter, KeyRowsAndNewTextsGoOutInKeyOrder) {
  TableStore store;
  int t = store.AddTable("MAIN");
  store.AppendEntry(t, "ZED", T("z"));
  // The letter T is no hex digit, so the escape ends at E9 and the key is two bytes long.
  store.AppendEntry(t, "\xE9T", T("high"));  // 0xE9 sorts after ASCII as an unsigned byte
  store.AppendEntry(t, "AB", T("first"));
  store.AppendEntry(t, "ABC", T("long"));
  store.AppendEntry(t, "AB", T("dup"));
  std::string bytes = Write(store, false);
  // Offsets count bytes from the start of the text data. "first" takes 5 + 1 units, or 12 bytes,
  // so "dup" begins at 12; its 8 bytes put "long" at 20, then "z" at 30 and "high" at 34. The two
  // AB rows keep the order in which they were appended.
  std::string expected_rows = I32(0) + Name8("AB") + I32(12) + Name8("AB") + I32(20) + Name8("ABC") +
                              I32(30) + Name8("ZED") + I32(34) + Name8("\xE9T");
  EXPECT_EQ(bytes.substr(8, 60), expected_rows);
  // The text data begins at 76: 8 bytes of header, 60 of rows, 8 for TDAT and its length.
  EXPECT_EQ(bytes.substr(76), Units("first") + Units("dup") + Units("long") + Units("z") + Units("high"));
  // Read back, the rows come in file order.
  TableStore back;
  ASSERT_EQ(ReadGxt(bytes, back).error, GxtError::kNone);
  EXPECT_EQ(DescribeStore(back), "MAIN.AB=first\nMAIN.AB=dup\nMAIN.ABC=long\nMAIN.ZED=z\nMAIN.\xE9T=high\n");
}

// A maker's layout: the same rows in key order, the texts in the order of the entries, and
// with vice city's alignment zeros behind a block that ends on an odd pair.
TEST(GxtWriter, TextsInEntryOrderWhereTheLayoutSaysSo) {
  TableStore store;
  const int t = store.AddTable("MAIN");
  store.AppendEntry(t, "ZED", T("z"));
  store.AppendEntry(t, "AB", T("first"));
  store.AppendEntry(t, "M", T("mi"));
  FileLayout layout;
  layout.aligned = layout.padded_end = true;
  layout.texts_in_entry_order = true;
  store.SetLayout(layout);
  std::string bytes = Write(store, false);
  // Offsets follow the entries and not the rows: "z" at 0, "first" at 4, "mi" at 16. The rows
  // still stand in key order, so their offsets are no longer ascending.
  EXPECT_EQ(bytes.substr(8, 36), I32(4) + Name8("AB") + I32(16) + Name8("M") + I32(0) + Name8("ZED"));
  // The texts end at 52 + 22 = 74, and two zeros bring the block to 76, a multiple of four.
  EXPECT_EQ(bytes.substr(52), Units("z") + Units("first") + Units("mi") + std::string(2, '\0'));
  const int u = store.AddTable("T1");
  store.AppendEntry(u, "K", T("ab"));
  bytes = Write(store, true);
  // MAIN's block: 8 + 36 + 8 + 22 bytes from 32, then two zeros; T1's from 108, its 42 bytes
  // and two zeros at the end.
  EXPECT_EQ(bytes.substr(32 + 74, 2), std::string(2, '\0'));
  EXPECT_EQ(bytes.substr(20, 12), Name8("T1") + I32(108));
  EXPECT_EQ(bytes.size(), 108u + 42 + 2);
  // Two of these four zeros are the zero unit that ends "ab"; the other two are the padding.
  EXPECT_EQ(bytes.substr(148), std::string(4, '\0'));
}

// A patched table is its file's sorted rows followed by the sorted rows a list added; they
// merge as a stable sort would put them, the file's row first among equal keys.
TEST(GxtWriter, AddedRowsMergeIntoTheFileRowsAsAStableSortWould) {
  TableStore store;
  int t = store.AddTable("MAIN");
  const char* keys[] = {"A", "C", "E", "B", "C", "D"};
  // The number in a text is the entry's place in the table, so equal keys can be told apart: C2
  // has to come out before C5.
  for (int j = 0; j < 6; ++j) store.AppendEntry(t, keys[j], T(keys[j] + std::to_string(j + 1)));
  std::string bytes = Write(store, false);
  // Each text is two units and the zero unit: six bytes, in key order.
  std::string expected_rows = I32(0) + Name8("A") + I32(6) + Name8("B") + I32(12) + Name8("C") + I32(18) +
                              Name8("C") + I32(24) + Name8("D") + I32(30) + Name8("E");
  EXPECT_EQ(bytes.substr(8, 72), expected_rows);
  EXPECT_EQ(bytes.substr(88), Units("A1") + Units("B4") + Units("C2") + Units("C5") + Units("D6") + Units("E3"));
}

// Texts from a list are 8-bit: each byte becomes a unit with high byte 0, at every length
// and for bytes above 127.
TEST(GxtWriter, EightBitTextsWidenToUnits) {
  std::string list_text;
  // Steps of 5 from 0x41 pass 127 at the 14th byte, reach 0xFF and wrap around to 0x04. No byte is
  // zero, which would read as the end of a text.
  for (int i = 0; i < 41; ++i) list_text += static_cast<char>(0x41 + i * 5);
  for (size_t length = 0; length <= list_text.size(); ++length) {
    TableStore narrow, wide;
    narrow.AppendEntry(narrow.AddTable("MAIN"), "K", TextSpan::Narrow(list_text.data(), static_cast<uint32_t>(length)));
    wide.AppendEntry(wide.AddTable("MAIN"), "K", T(list_text.substr(0, length)));
    // The widened text is the reference: the same content must give the same file, whichever width
    // the store was handed.
    EXPECT_EQ(Write(narrow, false), Write(wide, false)) << length;
  }
}

TEST(GxtWriter, MainGoesFirstAndBareWhereverItStands) {
  TableStore store;
  store.AppendEntry(store.AddTable("T1"), "A", T("one"));
  // MAIN is put second on purpose. It moves to the front, while T1 and T2 keep their order between
  // them.
  store.AppendEntry(store.AddTable("MAIN"), "B", T("main"));
  store.AppendEntry(store.AddTable("T2"), "C", T("two"));
  std::string bytes = Write(store, true);
  std::string expected = MultiFile({{"MAIN", {{"B", "main"}}}, {"T1", {{"A", "one"}}}, {"T2", {{"C", "two"}}}});
  EXPECT_EQ(bytes, expected);
}

// The bare first block is a privilege of MAIN's. Without it the first block at 32 carries its name
// as the others do, and the directory row at 8 repeats it.
TEST(GxtWriter, StoreWithoutMainNamesEveryBlockAndIsRefusedAtLoad) {
  TableStore store;
  store.AppendEntry(store.AddTable("T1"), "A", T("one"));
  store.AppendEntry(store.AddTable("T2"), "B", T("two"));
  std::string bytes = Write(store, true);
  EXPECT_EQ(bytes.substr(32, 8), Name8("T1"));
  EXPECT_EQ(bytes.substr(8, 8), Name8("T1"));
  TableStore back;
  ASSERT_EQ(ReadGxt(bytes, back).error, GxtError::kNoMainTable);
}

// The second table is left out without an error, since the single layout has no place for a table
// name.
TEST(GxtWriter, SingleLayoutWritesTableZeroOnly) {
  TableStore store;
  store.AppendEntry(store.AddTable("MAIN"), "A", T("kept"));
  store.AppendEntry(store.AddTable("EXTRA"), "B", T("dropped"));
  EXPECT_EQ(Write(store, false), KeyBlock({{"A", "kept"}}));
}

// A table's name stands in the directory and again before its block, and the reader compares the
// two. Both have to be cut alike, or the file would be refused for a name mismatch.
TEST(GxtWriter, LongNamesAreCutToEightCharacters) {
  TableStore store;
  store.AppendEntry(store.AddTable("MAIN"), "ABCDEFGHIJ", T("x"));
  store.AppendEntry(store.AddTable("LONGTABLENAME"), "K", T("y"));
  TableStore back;
  ASSERT_EQ(ReadGxt(Write(store, true), back).error, GxtError::kNone);
  EXPECT_EQ(DescribeStore(back), "MAIN.ABCDEFGH=x\nLONGTABL.K=y\n");
}

TEST(GxtRoundTrip, BothLayoutsKeepEveryTableAndUnit) {
  TableStore store;
  int main_table = store.AddTable("MAIN");
  // Keys in key order, so the file's rows come back in entry order.
  Text wide = {u'A', 0x0100, 0xFFFF, 0x00E9, u'z'};
  store.AppendEntry(main_table, "EMPTY", Text());
  store.AppendEntry(main_table, "HI", T("\xFF\x80 plain"));
  store.AppendEntry(main_table, "WIDE", wide);
  for (int t = 1; t < 4; ++t) {
    int added = store.AddTable("MIS" + std::to_string(t));
    // Two-digit numbers keep key order and entry order the same: "K9" would sort behind "K10". The
    // texts run from 10 to 59 units.
    for (int j = 10; j < 60; ++j) store.AppendEntry(added, "K" + std::to_string(j), T(std::string(j, 'a' + t)));
  }
  for (bool vc : {false, true}) {
    SCOPED_TRACE(vc ? "vice city" : "gta 3");
    std::string bytes = Write(store, vc);
    TableStore back;
    GxtReadResult result = ReadGxt(bytes, back);
    ASSERT_EQ(result.error, GxtError::kNone);
    EXPECT_EQ(result.is_vc, vc);
    EXPECT_EQ(back.TableCount(), vc ? 4 : 1);
    // The single layout holds MAIN alone, so the whole stores can be compared in the multi-table
    // case only.
    if (vc) EXPECT_TRUE(DescribeStore(back) == DescribeStore(store));
    // Entry 3 is WIDE, as entries count from 1.
    EXPECT_EQ(back.Table(0).Entries[3].Value(), wide);
    // A second save of what was read gives the same bytes.
    EXPECT_TRUE(Write(back, vc) == bytes);
  }
}

TEST(GxtReader, KeysEndAtTheirFirstZeroByte) {
  // The zero at every place, bytes after it that are not zero, bytes above 127 before it.
  const struct {
    std::string row_name;
    std::string key;
  } cases[] = {
      {std::string("AB\0junk\0", 8), "AB"},         {std::string("\0ABCDEFG", 8), ""},
      {std::string("\x80\xFF\x01\0\x01\x01\x01\x01", 8), "\x80\xFF\x01"}, {"ABCDEFGH", "ABCDEFGH"},
      {std::string("ABCDEFG\0", 8), "ABCDEFG"},     {std::string("A\0\0\0\0\0\0\0", 8), "A"},
  };
  for (const auto& c : cases) {
    std::string bytes = "TKEY" + I32(12) + I32(0) + c.row_name + "TDAT" + I32(4) + Units("x");
    TableStore store;
    ASSERT_EQ(ReadGxt(bytes, store).error, GxtError::kNone) << c.key;
    // Equality covers the length too, so the bytes behind the zero must not show in the key. An
    // empty key is valid as well.
    EXPECT_EQ(store.Table(0).Entries[1].Key(), c.key);
    // The lookup has to work with the shortened key, or a list could never address such an entry.
    EXPECT_EQ(store.FindEntry(0, c.key), 1) << c.key;
  }
}

TEST(GxtReader, TextsEndOnlyAtTheZeroUnit) {
  // 0x0100 has a zero low byte but is a glyph, not the end.
  std::string text = std::string("A\0\0\x01", 4) + std::string("B\x7F", 2) + std::string(2, '\0');
  std::string bytes = "TKEY" + I32(12) + I32(0) + Name8("K") + "TDAT" + I32(8) + text;
  TableStore store;
  ASSERT_EQ(ReadGxt(bytes, store).error, GxtError::kNone);
  EXPECT_EQ(store.Table(0).Entries[1].Value(), (Text{u'A', 0x0100, 0x7F42}));
}

// A text's end is found several units at a time: texts of every length, with units whose low
// or high byte is zero, each read back exactly, and the next text not taken for part of it.
TEST(GxtReader, TextsOfEveryLengthEndAtTheirZeroUnit) {
  TableStore written;
  const int t = written.AddTable("MAIN");
  std::vector<Text> texts;
  for (int length = 0; length <= 40; ++length) {
    Text text;
    // The cycle of three gives units with a zero low byte, a zero high byte, and neither. The last
    // kind also changes with its position, so a shifted read would be noticed.
    for (int i = 0; i < length; ++i) text += static_cast<char16_t>(i % 3 == 0 ? 0x0100 : i % 3 == 1 ? 0x0041 : 0x7F00 + i);
    texts.push_back(text);
    // Starting at 100 keeps the numbers at three digits, so key order equals length order.
    ASSERT_TRUE(written.AppendEntry(t, "K" + std::to_string(100 + length), text));
  }
  TableStore read;
  ASSERT_EQ(ReadGxt(Write(written, false), read).error, GxtError::kNone);
  for (int length = 0; length <= 40; ++length) {
    EXPECT_EQ(read.Table(0).Entries[read.FindEntry(0, "K" + std::to_string(100 + length))].Value(), texts[length]) << length;
  }
}

TEST(GxtReader, IgnoresTheDataLengthAndTrailingBytes) {
  // The real data length is 4. A negative, a zero and a far too large value are all accepted, so a
  // reader that took its limits from this field would fail here.
  for (int64_t length : {int64_t{-2}, int64_t{0}, int64_t{999999}}) {
    std::string bytes = "TKEY" + I32(12) + I32(0) + Name8("K") + "TDAT" + I32(length) + Units("v") + "trailing";
    TableStore store;
    EXPECT_EQ(ReadGxt(bytes, store).error, GxtError::kNone) << length;
  }
}

TEST(GxtReader, BlocksMayStandInAnyOrder) {
  // Directory names T1 first, but its block stands behind MAIN's.
  std::string main_block = KeyBlock({{"M", "main"}});
  std::string t1_block = Name8("T1") + KeyBlock({{"K", "one"}});
  // The first block follows 8 bytes of header and two directory rows of 12, that is at 32.
  int64_t base = 8 + 24;
  std::string bytes = "TABL" + I32(24) + Name8("T1") + I32(base + static_cast<int64_t>(main_block.size())) +
                      Name8("MAIN") + I32(base) + main_block + t1_block;
  TableStore store;
  ASSERT_EQ(ReadGxt(bytes, store).error, GxtError::kNone);
  // Tables take the order of the directory, not of the blocks, so here T1 has index 0. MAIN's
  // block is still the one without a name, although its row comes second.
  EXPECT_EQ(DescribeStore(store), "T1.K=one\nMAIN.M=main\n");
}

struct BadFile {
  const char* name;
  std::string bytes;
  GxtError error;
  const char* message;  // what the user reads, for american.gxt
};

// Most cases break one rule of a small file. Counts go just past their limit: 129 tables against
// 128, 16384 entries against 16383. A block position of 4 lies inside the 8-byte header. The
// unterminated text ends in a single odd byte, which can't form a zero unit. Key blocks of the
// single layout are reported under the table name MAIN, though the file holds no name.
std::vector<BadFile> BadFiles() {
  // 32 bytes long, with no table name before it, so it can stand as MAIN's block or behind a name.
  std::string good_block = KeyBlock({{"K", "v"}});
  return {
      {"empty file", "", GxtError::kHeaderNotFound, "american.gxt\r\rInvalid GXT file!\r\rHeader not found!"},
      {"unknown tag", "TKEZ" + I32(0), GxtError::kHeaderNotFound,
       "american.gxt\r\rInvalid GXT file!\r\rHeader not found!"},
      {"missing TDAT", "TKEY" + I32(12) + I32(0) + Name8("K") + "TDAX" + I32(4) + Units("v"), GxtError::kTdatNotFound,
       "american.gxt\r\rInvalid GXT file!\r\rTDAT not found!"},
      {"empty key block", "TKEY" + I32(0) + "TDAT" + I32(0), GxtError::kEmptyKeyBlock, ""},
      {"name mismatch",
       "TABL" + I32(24) + Name8("MAIN") + I32(32) + Name8("T1") + I32(32 + static_cast<int64_t>(good_block.size())) +
           good_block + Name8("T2") + good_block,
       GxtError::kNameMismatch, "found: T2\rexpected:T1"},
      {"no MAIN table", "TABL" + I32(12) + Name8("T1") + I32(20) + Name8("T1") + good_block, GxtError::kNoMainTable,
       "american.gxt\r\rInvalid GXT file!\r\rThe table directory holds no MAIN table!"},
      {"empty directory", "TABL" + I32(0), GxtError::kNoMainTable,
       "american.gxt\r\rInvalid GXT file!\r\rThe table directory holds no MAIN table!"},
      {"MAIN with a name", "TABL" + I32(12) + Name8("MAIN") + I32(20) + Name8("MAIN") + good_block,
       GxtError::kTkeyExpected, "TKEY expected!"},
      {"negative directory", "TABL" + I32(-12), GxtError::kDirectoryLength,
       "american.gxt\r\rInvalid GXT file!\r\rTable directory length out of range!"},
      {"directory past the end", "TABL" + I32(120), GxtError::kDirectoryLength,
       "american.gxt\r\rInvalid GXT file!\r\rTable directory length out of range!"},
      {"129 tables", "TABL" + I32(129 * 12) + std::string(129 * 12, 'A'), GxtError::kTooManyTables,
       "american.gxt\r\rInvalid GXT file!\r\rMore than 128 tables!"},
      {"block past the end", "TABL" + I32(12) + Name8("MAIN") + I32(1000) + good_block, GxtError::kBlockPosition,
       "american.gxt\r\rInvalid GXT file!\r\rTable block position out of range (table MAIN)!"},
      {"block inside the directory", "TABL" + I32(12) + Name8("MAIN") + I32(4) + good_block, GxtError::kBlockPosition,
       "american.gxt\r\rInvalid GXT file!\r\rTable block position out of range (table MAIN)!"},
      {"negative key block", "TKEY" + I32(-24) + "TDAT", GxtError::kKeyBlockLength,
       "american.gxt\r\rInvalid GXT file!\r\rKey block length out of range (table MAIN)!"},
      {"key block past the end", "TKEY" + I32(1200) + I32(0) + Name8("K"), GxtError::kKeyBlockLength,
       "american.gxt\r\rInvalid GXT file!\r\rKey block length out of range (table MAIN)!"},
      {"16384 entries", "TKEY" + I32(16384 * 12) + std::string(16384 * 12, '\0') + "TDAT" + I32(2) + Units(""),
       GxtError::kTooManyEntries, "american.gxt\r\rInvalid GXT file!\r\rMore than 16383 entries (table MAIN)!"},
      {"offset past the data", "TKEY" + I32(12) + I32(400) + Name8("K") + "TDAT" + I32(4) + Units("v"),
       GxtError::kTextOffset, "american.gxt\r\rInvalid GXT file!\r\rText offset out of range (table MAIN, key K)!"},
      {"negative offset", "TKEY" + I32(12) + I32(-30) + Name8("K") + "TDAT" + I32(4) + Units("v"),
       GxtError::kTextOffset, "american.gxt\r\rInvalid GXT file!\r\rText offset out of range (table MAIN, key K)!"},
      {"text without terminator", "TKEY" + I32(12) + I32(0) + Name8("K") + "TDAT" + I32(4) + std::string("v\0w", 3),
       GxtError::kTextUnterminated,
       "american.gxt\r\rInvalid GXT file!\r\rText without terminator (table MAIN, key K)!"},
      {"tag past the end", "TABL" + I32(12) + Name8("MAIN") + I32(20) + "TK", GxtError::kTruncated,
       "american.gxt\r\rInvalid GXT file!\r\rThe file ends too early (table MAIN)!"},
  };
}

TEST(GxtReader, RefusesBadFilesWithTheirMessage) {
  for (const BadFile& bad : BadFiles()) {
    SCOPED_TRACE(bad.name);
    TableStore store;
    GxtReadResult result = ReadGxt(bad.bytes, store);
    EXPECT_EQ(result.error, bad.error);
    // The message is built from the result alone, so the result must carry the table and key at
    // which the read stopped.
    EXPECT_EQ(GxtErrorText(result, "american.gxt"), bad.message);
  }
}

// The total of decoded text is limited by the size of the file, about 56,000 bytes here. Rows that
// share one offset count their 4000 units once. With a step of 2 bytes, row j starts j units later
// and still runs to the common end: 4000 + 3999 + ... + 1 is 8,002,000 units, so the read is
// refused.
TEST(GxtReader, RowsMayShareATextButOverlapsCannotDecodeMoreThanTheFileHolds) {
  const int rows = 4000;
  std::string text = Units(std::string(rows, 'x'));
  struct Case {
    const char* name;
    int offset_step;  // bytes between the rows' offsets
    GxtError error;
  } cases[] = {
      {"every row at one text", 0, GxtError::kNone},
      {"every row one unit further into one long text", 2, GxtError::kTooMuchText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string table;
    for (int j = 0; j < rows; ++j) table += I32(c.offset_step * j) + Name8("K" + std::to_string(j));
    std::string bytes = "TKEY" + I32(12 * rows) + table + "TDAT" + I32(static_cast<int64_t>(text.size())) + text;
    TableStore store;
    ASSERT_EQ(ReadGxt(bytes, store).error, c.error);
    // After a refusal the content of the store is not looked at.
    if (c.error != GxtError::kNone) continue;
    ASSERT_EQ(store.Table(0).Count, rows);
    // The first, middle and last rows stand for all the others; each must have the full text
    // although it was decoded once.
    for (int j : {1, rows / 2, rows}) EXPECT_EQ(store.Table(0).Entries[j].Value().size(), static_cast<uint32_t>(rows));
  }
}

TEST(GxtReader, SharedTextsAmongOthersKeepTheirRows) {
  // Rows out of text order, two of them on one text: every row keeps its own text.
  std::string data = Units("first") + Units("shared") + Units("last");
  std::string rows = I32(0) + Name8("A") + I32(12) + Name8("B") + I32(26) + Name8("C") + I32(12) + Name8("D");
  std::string bytes = "TKEY" + I32(48) + rows + "TDAT" + I32(static_cast<int64_t>(data.size())) + data;
  TableStore store;
  ASSERT_EQ(ReadGxt(bytes, store).error, GxtError::kNone);
  EXPECT_EQ(DescribeStore(store), "MAIN.A=first\nMAIN.B=shared\nMAIN.C=last\nMAIN.D=shared\n");
}

// Works because the default layout adds no padding: the last byte is half of the final zero unit,
// so even a cut of one byte leaves a text without its end. In files padded at the end, a cut
// within the padding would not touch a text.
TEST(GxtReader, EveryTruncationOfAValidFileFails) {
  TableStore store;
  int t = store.AddTable("MAIN");
  store.AppendEntry(t, "A", T("alpha"));
  store.AppendEntry(t, "B", T("beta"));
  store.AppendEntry(store.AddTable("T1"), "C", T("gamma"));
  // The single layout drops T1, so that round cuts through MAIN's block alone; the other one also
  // cuts through the directory and a block name.
  for (bool vc : {false, true}) {
    std::string bytes = Write(store, vc);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      TableStore back;
      GxtReadResult result = ReadGxt(bytes.substr(0, cut), back);
      EXPECT_NE(result.error, GxtError::kNone) << (vc ? "vc" : "g3") << " cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace lfx
