// A GXT file and its translation as a gettext PO file for the translators' tools: one entry
// for each key of the source, its context TABLE.KEY, the source's text as msgid and the
// translation's as msgstr, both in UTF-8 through the font's glyph table.
#pragma once
#include <string>
#include <vector>

#include "store/table_store.h"
#include "system/side_work.h"
#include "system/system.h"
#include "text/glyph_table.h"

namespace lfx {

struct PoHeader {
  std::string project;    // Project-Id-Version: the game and the source's file
  std::string language;   // Language
  std::string created;    // POT-Creation-Date, "2024-05-01 10:00+0000"
  std::string revised;    // PO-Revision-Date
  std::string generator;  // X-Generator
  std::string comment;    // the file's first comment line, without "# "
};

// Writes the file to `sink`: the header, then the entries in the source's order (the first
// table of a name, the first row of a key, as the games find them). `translation` may be
// null (every msgstr empty). A unit that the glyph table does not map is an error naming
// its key; with errors the caller keeps nothing of what was put. Returns the entries
// written, -1 on errors. The tables are made on the side work's helpers, where it has them.
int64_t WritePo(const TableStore& source, const TableStore* translation, bool is_vc, const GlyphTable& glyphs,
                const PoHeader& header, ByteSink& sink, std::vector<std::string>& errors, SideWork* side = nullptr);

// The Language code the translators' tools know for a GXT file of the games' releases
// ("spanish" gives "es", "american" "en_US"); empty for another name.
std::string LanguageOfFile(const std::string& name);
// And back: the file a language's texts are in; "american" for a language the games have none of.
std::string FileOfLanguage(const std::string& language);

// "2024-05-01 10:00+0000" for a time in nanoseconds since 1970 UTC.
std::string PoDate(int64_t nanoseconds);

}  // namespace lfx
