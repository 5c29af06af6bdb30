// gxt-make's reading: the lines of a dump as gxt-dump prints them, TABLE<TAB>KEY<TAB>TEXT
// with \uXXXX for units outside printable ASCII, into the tables of a store.
#pragma once
#include <string>
#include <string_view>

#include "base/shared_bytes.h"
#include "store/table_store.h"
#include "system/side_work.h"
#include "text/glyph_table.h"

namespace lfx {

// The first line that a file cannot be made of, and why.
struct DumpProblem {
  int line = 0;  // 0: the dump as a whole
  std::string text;
};

// Reads `lines` (a part of `input`, which the store retains: its keys and plain texts stay
// there) into `store`, laid out as the games' files are, for a file of gta vice city's layout
// (`vc`) or gta 3's, on the helpers of `side`, with texts in UTF-8 through `glyphs` (null: the
// games' codes). Each table's block is the stretch of the input that holds its lines. False
// with the first problem: a line that is no row, a name too long or holding a zero, a text that
// does not decode or holds a zero unit, a key given twice in one table, more than a file holds,
// no row at all, what a patch run would refuse to save. `warnings` gets the lines about units
// the font does not draw, each naming `label`.
bool ReadDump(const SharedBytes& input, std::string_view lines, bool vc, const GlyphTable* glyphs, SideWork* side,
              const std::string& label, TableStore& store, DumpProblem& problem, std::string& warnings);

}  // namespace lfx
