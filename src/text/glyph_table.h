// The glyph tables of the games' fonts: which character each glyph code draws. The texts of
// a GXT file and the lines of a list hold glyph codes; people read and write characters.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"

namespace lfx {

// The most bytes a table's file is read with: a row for each of the 65,536 codes, with room.
constexpr int64_t kMaxGlyphTableBytes = int64_t{1} << 24;

class GlyphTable {
 public:
  // The font of the English, French, German, Italian and Spanish releases of gta vice city
  // (is_vc) or gta 3.
  static GlyphTable European(bool is_vc);
  // A table in the tab-separated form CODE<TAB>CHARACTER[<TAB>NAME], one row a line, "#"
  // beginning a comment line: a release with a font of its own. Errors name `file` and the line.
  static Status Parse(std::string_view text, const std::string& file, GlyphTable& table);

  // The character that `code` draws; false for a code the table does not have.
  bool CharacterOf(char16_t code, char32_t& character) const {
    if (code >= characters_.size() || characters_[code] == 0) return false;
    character = characters_[code];
    return true;
  }
  // True when the font draws `code`: printable ASCII, or a code of the table.
  bool Draws(char16_t code) const {
    char32_t character;
    return (code >= 0x20 && code <= 0x7E) || CharacterOf(code, character);
  }
  // The code that draws `character`; false for a character the font does not have.
  bool CodeOf(char32_t character, char16_t& code) const;
  // "gta vice city's European font", or the file the table was read from.
  const std::string& name() const { return name_; }

 private:
  struct Row {
    char16_t code;
    char32_t character;
    int line;  // in the table's file
  };
  // Each code draws one character, and each character has one code, so that a text read
  // back gets the codes it was written from. Errors name the later of two rows.
  Status Build(std::vector<Row> rows);

  std::string name_;
  std::vector<char32_t> characters_;  // by code; 0 where the font has no glyph
  std::vector<Row> by_character_;
};

// "0x9E", "0x0100": a code as the tables and the checker write it.
std::string CodeName(char16_t code);

}  // namespace lfx
