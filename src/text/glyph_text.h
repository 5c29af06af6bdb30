// Texts between the games' glyph codes and UTF-8: for dumps and previews people read, and
// for lists and dumps written in UTF-8 editors.
#pragma once
#include <string>
#include <string_view>

#include "gxt/dump_text.h"
#include "store/text_span.h"
#include "text/glyph_table.h"

namespace lfx {

// Where a UTF-8 text could not be read, and why.
struct Utf8Result {
  bool ok = true;
  int line = 1;    // from 1; a line ends at CR, LF or CR LF
  int column = 0;  // from 1, in characters
  std::string message;
};

// gxt-dump's form through a glyph table: printable ASCII but the backslash as it is, the
// table's codes as their characters, every other unit as \uXXXX.
std::string GlyphsToUtf8(const TextSpan& text, const GlyphTable& glyphs);

// Reads that form back: \uXXXX as the unit, ASCII as itself, other characters through
// `glyphs`. Without a table, every byte but the escapes is a unit of its own (the form
// without --utf8). Columns count from `first_column`.
Utf8Result ReadDumpedText(std::string_view field, const GlyphTable* glyphs, int first_column, Text& text);

// The column of the text's unit number `unit` (from 0) in a field that ReadDumpedText read
// with the same table: where a warning about that unit points.
int DumpedColumnOf(std::string_view field, const GlyphTable* glyphs, int first_column, size_t unit);

// A whole list written in UTF-8 as an SKR list in the games' codes: every line, header and
// options too, character for character, line ends as they are. A byte order mark in front
// is dropped. On failure `list` holds part of the list.
Utf8Result Utf8ListToGlyphs(std::string_view utf8, const GlyphTable& glyphs, std::string& list);

// The previews' printer: through the European table of the file's game, or one table read
// from a file for every game.
class GlyphPrinter : public TextPrinter {
 public:
  GlyphPrinter() : vc_(GlyphTable::European(true)), g3_(GlyphTable::European(false)) {}
  explicit GlyphPrinter(GlyphTable only) : vc_(only), g3_(std::move(only)) {}
  const GlyphTable& For(bool is_vc) const { return is_vc ? vc_ : g3_; }
  std::string Print(const TextSpan& text, bool is_vc) const override { return GlyphsToUtf8(text, For(is_vc)); }

 private:
  GlyphTable vc_;
  GlyphTable g3_;
};

// "--utf8" and "--glyphs=FILE", wherever they stand on a command line; --glyphs implies
// --utf8, since a table serves nothing else.
struct GlyphOptions {
  bool utf8 = false;
  bool own_table = false;   // --glyphs= given; else the games' European tables
  std::string glyphs_file;
};
// Takes the argument into `options` when it is one of the two.
bool TakeGlyphOption(std::string_view argument, GlyphOptions& options);

}  // namespace lfx
