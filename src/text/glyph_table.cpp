/*
 * Builds tables that turn a glyph code into a character and back, from the built-in rows or from a
 * tab-separated file. European and Parse both collect rows and hand them to Build, which fills an
 * array indexed by code for CharacterOf and a list sorted by character for CodeOf's binary search.
 * Build refuses a code or a character that comes twice, so the two directions undo each other. A
 * zero in the array means that the code has no glyph, which holds because no row may carry the
 * character zero.
 */
#include "text/glyph_table.h"

#include <cstdlib>

#include "base/hex_code.h"
#include "text/utf8.h"

namespace lfx {
namespace {

// The European releases' accented letters, from code 0x80 on. Vice city's font has gta 3's
// glyphs up to 0xAF, nothing at 0xB0, and draws "¡" and "º" where ASCII has "^" and "_"
// (data/glyphs/README says how each code was established).
constexpr char16_t kEuropean[] =
    u"ÀÁÂÄÆÇÈÉÊËÌÍÎÏÒÓ"   // 0x80
    u"ÔÖÙÚÛÜßàáâäæçèéê"   // 0x90
    u"ëìíîïòóôöùúûüÑñ¿"   // 0xA0
    u"¡";                 // 0xB0
constexpr char16_t kFirstEuropean = 0x80;
// The minus one leaves out the literal's closing zero: 49 characters, for the codes 0x80 to 0xB0.
constexpr size_t kGta3Rows = sizeof kEuropean / sizeof kEuropean[0] - 1;
// Without the last row, since "¡" has the code 0x5E in this font: a second code for it would make
// Build refuse the table.
constexpr size_t kViceCityRows = kGta3Rows - 1;
constexpr char16_t kViceCityBelowAscii[][2] = {{0x5E, u'¡'}, {0x5F, u'º'}};

Status RowError(const std::string& file, int line, const std::string& text) {
  return Status::Error(file + ":" + std::to_string(line) + ": " + text);
}

// Takes "0x" and one to four digits, so the value is at most 0xFFFF and fits the code: "0x9E"
// gives 9 * 16 + 14 = 158. `code` is set only on success.
bool ParseCode(std::string_view field, char16_t& code) {
  if (field.size() < 3 || field.size() > 6 || field[0] != '0' || (field[1] != 'x' && field[1] != 'X')) return false;
  uint32_t value = 0;
  for (char c : field.substr(2)) {
    const int digit = HexDigit(c);
    if (digit < 0) return false;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  code = static_cast<char16_t>(value);
  return true;
}

}  // namespace

std::string CodeName(char16_t code) { return HexCode(code, code > 0xFF ? 4 : 2); }

GlyphTable GlyphTable::European(bool is_vc) {
  GlyphTable table;
  table.name_ = is_vc ? "gta vice city's European font" : "gta 3's European font";
  std::vector<Row> rows;
  if (is_vc) {
    for (const auto& row : kViceCityBelowAscii) rows.push_back(Row{row[0], row[1], 0});
  }
  for (size_t i = 0; i < (is_vc ? kViceCityRows : kGta3Rows); ++i) {
    rows.push_back(Row{static_cast<char16_t>(kFirstEuropean + i), kEuropean[i], 0});
  }
  table.Build(std::move(rows));
  return table;
}

// Stops at the first bad row. The table is reset before reading, so after an error it holds the
// file's name but not its old contents.
Status GlyphTable::Parse(std::string_view text, const std::string& file, GlyphTable& table) {
  table = GlyphTable();
  table.name_ = file;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.remove_prefix(3);
  std::vector<Row> rows;
  int line_number = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Counted before empty lines and comments are skipped, so that errors give the line an editor
    // shows.
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    const std::string_view rest = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    const std::string_view shown = rest.substr(0, rest.find('\t'));
    Row row{0, 0, line_number};
    size_t at = 0;
    // One character has to fill the whole field: an "e" followed by a combining accent is two and
    // is refused. The test for the tab comes first, because without one there is no code field to
    // cut out.
    if (tab == std::string_view::npos || !ParseCode(line.substr(0, tab), row.code) || shown.empty() ||
        !NextUtf8(shown, at, row.character) || at != shown.size()) {
      return RowError(file, line_number,
                      "expected CODE<TAB>CHARACTER<TAB>NAME, the code as 0x21 to 0xFFFF, the character in UTF-8");
    }
    // A font may draw another sign where ASCII has a sign (vice city's "¡" at "^"), but its
    // letters and digits are ASCII's; the controls beyond ASCII are no letters to draw.
    const bool alphanumeric = (row.code | 0x20) >= 'a' && (row.code | 0x20) <= 'z';
    // The bit 0x20 folds capitals onto small letters: 'A' is 0x41 and becomes 0x61. The limit on
    // the character also keeps zero out, which Build needs as its mark for a free code.
    if (row.code <= 0x20 || alphanumeric || (row.code >= '0' && row.code <= '9') || row.character <= 0x9F) {
      return RowError(file, line_number, "letters, digits, the space and the controls stand for themselves, and "
                                         "characters up to U+009F are ASCII or controls");
    }
    rows.push_back(row);
  }
  return table.Build(std::move(rows));
}

Status GlyphTable::Build(std::vector<Row> rows) {
  char16_t top = 0;
  for (const Row& row : rows) top = row.code > top ? row.code : top;
  // One element for each code up to the highest, all zero at first: a highest code of 0xB0 gives
  // 177 elements.
  characters_ = std::vector<char32_t>(rows.empty() ? 0 : top + 1u);
  for (const Row& row : rows) {
    if (characters_[row.code] != 0) {
      // The rows are still in the order of the file here, so the search stops at the earlier row,
      // at the latest on the current one.
      int first = 0;
      while (rows[first].code != row.code) ++first;
      return RowError(name_, row.line, "the code " + CodeName(row.code) + " is on line " +
                                           std::to_string(rows[first].line) + " already");
    }
    characters_[row.code] = row.character;
  }
  // The C library's sort keeps the programs small.
  auto by_character_then_line = [](const void* a, const void* b) {
    const Row& first = *static_cast<const Row*>(a);
    const Row& second = *static_cast<const Row*>(b);
    if (first.character != second.character) return first.character < second.character ? -1 : 1;
    // Equal characters go by line, so that of two neighbours the second is the later row, the one
    // the error names.
    return first.line - second.line;
  };
  // An empty vector may have a null data pointer, which qsort need not accept.
  if (!rows.empty()) std::qsort(rows.data(), rows.size(), sizeof(Row), by_character_then_line);
  for (size_t i = 1; i < rows.size(); ++i) {
    if (rows[i].character == rows[i - 1].character) {
      return RowError(name_, rows[i].line, "the character " + CodePointName(rows[i].character) +
                                               " has a code on line " + std::to_string(rows[i - 1].line) + " already");
    }
  }
  by_character_ = std::move(rows);
  return Status::Ok();
}

// Finds the first row whose character is not below the one sought. Rows before `low` are smaller,
// rows from `high` on are not. An empty table ends the search at once and gives false before any
// row is read.
bool GlyphTable::CodeOf(char32_t character, char16_t& code) const {
  size_t low = 0, high = by_character_.size();
  while (low < high) {
    const size_t middle = (low + high) / 2;
    if (by_character_[middle].character < character) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == by_character_.size() || by_character_[low].character != character) return false;
  code = by_character_[low].code;
  return true;
}

}  // namespace lfx
