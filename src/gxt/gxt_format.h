// Reading and writing GXT bytes in memory, in the gta 3 layout (one key block) and the
// vice city layout (a directory of named tables). No file access here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "system/side_work.h"
#include "system/system.h"
#include "store/table_store.h"

namespace lfx {

enum class GxtError {
  kNone,
  kHeaderNotFound,
  kTdatNotFound,
  kNameMismatch,
  kTkeyExpected,
  kEmptyKeyBlock,  // the games cannot read it either; reported by the caller
  kTruncated,
  kDirectoryLength,
  kTooManyTables,
  kNoMainTable,
  kBlockPosition,
  kKeyBlockLength,
  kTooManyEntries,
  kTextOffset,
  kTextUnterminated,
  kTooMuchText,
};

struct GxtReadResult {
  GxtError error = GxtError::kNone;
  bool header_accepted = false;
  bool is_vc = false;  // the layout, valid once the header was accepted
  std::string found;  // kNameMismatch: the name before the block
  std::string table;  // the table being read when the error was met
  std::string key;    // the entry being read, for text errors
};

// Below this, a file is read before threads to share its tables would have started.
constexpr size_t kReadApartFrom = size_t{4} << 20;

// Fills `store` from the bytes of a GXT file; the texts stay in `bytes`, which the store
// keeps. On failure the store may hold part of the file. The tables of a vice city file of
// `apart_from` bytes or more are read on the side work's threads, where it has helpers.
GxtReadResult ReadGxt(const SharedBytes& bytes, TableStore& store, SideWork* side = nullptr,
                      size_t apart_from = kReadApartFrom);
GxtReadResult ReadGxt(const std::string& bytes, TableStore& store);
// What ReadGxt would say of the bytes, without keeping their entries: each table's pages go
// back as it is passed, so a large file is checked in little memory.
GxtReadResult CheckGxt(const SharedBytes& bytes, SideWork* side = nullptr, size_t apart_from = kReadApartFrom);

// A row of a vice city directory, as checked.
struct GxtTableAt {
  std::string name;
  int64_t row = 0;    // where its directory row begins
  int64_t block = 0;  // where the table's block begins
  int64_t tag = 0;    // and its TKEY tag
  int64_t rows = 0;   // the length of its key block, as it says, for sharing out the reads
};

// The tables of a vice city file, for a reader that takes them one at a time instead of
// holding the whole file's entries: false unless the header and every row of the directory
// are sound (ReadGxt then says what is wrong).
bool PlanGxtTables(const SharedBytes& bytes, std::vector<GxtTableAt>& tables);
// Reads one planned table into table t of `store`, which retains `bytes` and holds no entries
// in t yet; its pages stay for the reader, who is about to read its texts, to give back
// (TableStore::ReleaseTable). `units` gets the text units it decoded. False where the table does not read: ReadGxt then says why. Tables read so each
// have the file's whole budget of units; a read in order gives each what those before it
// left, so they read as ReadGxt reads them while their units together stay within the size
// of the file.
bool ReadGxtTable(const SharedBytes& bytes, const GxtTableAt& table, TableStore& store, int t, int64_t& units);

// The text the user sees for a failed read of `file_name` (for example "american.gxt");
// empty for kEmptyKeyBlock, which has no message of its own.
std::string GxtErrorText(const GxtReadResult& result, const std::string& file_name);

// The vice city layout's table order: MAIN first, the loaded tables as they were, and each
// added table where the game's prefix lookup still finds it.
std::vector<int> VcTableOrder(const TableStore& store);
// The length of the file that WriteGxt would write.
int64_t GxtFileSize(const TableStore& store, bool is_vc);

// Writes the store as a GXT file; false with `error`, before anything is put, when the file
// would not fit the format's 32-bit positions. A large vice city file goes to a sink that
// takes bytes by place table by table on the side work's helpers.
bool WriteGxt(const TableStore& store, bool is_vc, ByteSink& sink, std::string& error, SideWork* side = nullptr);
bool WriteGxt(const TableStore& store, bool is_vc, std::string& bytes, std::string& error);

}  // namespace lfx
