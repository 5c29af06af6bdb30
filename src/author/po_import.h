// A translated PO file back as the lines of an SKR list: every entry with a translation
// that is not marked fuzzy, its text in the games' glyph codes.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "base/shared_bytes.h"
#include "store/table_store.h"
#include "system/side_work.h"
#include "text/glyph_table.h"

namespace lfx {

struct PoImport {
  std::vector<std::string> errors;  // "IN.po:LINE: error: why"; with any, no list is made
  // The entry lines "NAME.TABLE.KEY=text", in the file's order, and the bytes they lie in:
  // the parts' lines one after the other, each ended by CR LF.
  std::vector<std::string_view> lines;
  std::vector<std::string> parts;
  int64_t fuzzy = 0, untranslated = 0, unchanged = 0;
};

// Reads the PO file's header, for the Language that names the GXT file by default.
std::string PoLanguage(std::string_view po);

// Reads the file `label` (its bytes `po`) for the GXT file `name` of a game (is_vc). With
// `game` (that file as the game has it) only the entries whose text differs from the game's
// are kept.
// A large file is read in parts on the side work's helpers, where it has them, and the pages
// of the bytes read go back as the reading passes them.
void ImportPo(const SharedBytes& po, const std::string& label, const std::string& name, bool is_vc,
              const GlyphTable& glyphs, const TableStore* game, PoImport& result, SideWork* side = nullptr);

}  // namespace lfx
