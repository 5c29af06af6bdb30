// What the games need of a file to read it at all, beyond its format.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "store/table_store.h"

namespace lfx {

// gta vice city reads its table directory into a fixed array of this many rows.
constexpr int kVcMaxTables = 90;
// gta 3 loads the whole file into a buffer of 0x40000 bytes.
constexpr int64_t kG3MaxFileSize = 0x40000 - 1;

// A table's name and a key stand in fields of 8 bytes that a zero byte ends.
constexpr size_t kLongestName = 7;

// The games copy a text they show into a buffer of 256 units.
constexpr size_t kMaxShownText = 255;

// What the store held when its file was read; a file beyond a limit already may stay so.
struct LoadedShape {
  int32_t tables = 0;
  int64_t size = 0;
};

// Why the game would not read the store as it would be written, and the table to blame
// (its index in the store; -1 for none in particular). The reason follows the file's name:
// "would hold 91 tables; gta vice city reads at most 90".
struct GameLimit {
  std::string reason;  // empty when the game reads the file
  int table = -1;
  bool size = false;   // the file's size: the table's texts all make it
};
// `order` is the vice city directory's order (VcTableOrder for a save). Tables a file held
// (below the store's LoadedCount) may stand as the file had them.
GameLimit FirstGameLimit(const TableStore& store, bool is_vc, const LoadedShape& loaded, const std::vector<int>& order);

// Empty when the game reads the store as a save would write it; otherwise why not, for the
// file `label` (such as "american.GXT").
std::string GameLimitProblem(const TableStore& store, bool is_vc, const LoadedShape& loaded, const std::string& label);


}  // namespace lfx
