// The fuzz targets of the texts between the games' codes and UTF-8: the list conversion,
// the glyph tables' files and gxt-make's reading of dumps. Each holds the code to a second
// reading written apart from it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fuzz_targets.h"
#include "gxt/game_limits.h"
#include "gxt/gxt_format.h"
#include "fakes/scripted_platform.h"
#include "text/glyph_text.h"
#include "text/dump_reader.h"

namespace lfx {
namespace {

// UTF-8 read by the book, apart from the program's reader: false where the bytes at `at`
// are no character (a stray or missing continuation, an overlong form, a surrogate, beyond
// U+10FFFF).
bool ReferenceUtf8(const std::string& bytes, size_t& at, char32_t& character) {
  const unsigned char first = static_cast<unsigned char>(bytes[at]);
  int length = first < 0x80 ? 1 : (first >> 5) == 6 ? 2 : (first >> 4) == 14 ? 3 : (first >> 3) == 30 ? 4 : 0;
  if (length == 0 || at + length > bytes.size()) return false;
  char32_t value = length == 1 ? first : first & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    const unsigned char next = static_cast<unsigned char>(bytes[at + k]);
    if ((next >> 6) != 2) return false;
    value = value << 6 | (next & 0x3F);
  }
  static const char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kLeast[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  at += length;
  character = value;
  return true;
}

void ReferenceAppend(char32_t character, std::string& out) {
  if (character < 0x80) {
    out += static_cast<char>(character);
    return;
  }
  const int length = character < 0x800 ? 2 : character < 0x10000 ? 3 : 4;
  static const unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
  out += static_cast<char>(kLead[length] | (character >> (6 * (length - 1))));
  for (int k = length - 2; k >= 0; --k) out += static_cast<char>(0x80 | ((character >> (6 * k)) & 0x3F));
}

// Tables of the test's own, made once: the European fonts and one with codes beyond a byte.
const GlyphTable& TableFor(unsigned choice) {
  static const std::vector<GlyphTable> tables = [] {
    std::vector<GlyphTable> made{GlyphTable::European(true), GlyphTable::European(false), GlyphTable()};
    const Status parsed = GlyphTable::Parse("0x80\t\xC3\xA9\te\n0x100\t\xE2\x82\xAC\teuro\n0xFFFF\t\xF0\x9F\x98\x80\tface\n",
                                            "wide.tsv", made[2]);
    Require(parsed.ok(), "the test's own table parses");
    return made;
  }();
  return tables[choice % tables.size()];
}

}  // namespace

void FuzzUtf8List(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const GlyphTable& table = TableFor(data[0]);
  const std::string utf8(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string list;
  const Utf8Result converted = Utf8ListToGlyphs(utf8, table, list);
  // The same reading apart: where it stops, at which line and column.
  size_t at = utf8.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  int line = 1, column = 1;
  std::string expected, expected_back;
  bool stops = false;
  while (at < utf8.size() && !stops) {
    const size_t start = at;
    char32_t character = 0;
    char16_t code = 0;
    if (!ReferenceUtf8(utf8, at, character)) {
      stops = true;
    } else if (character < 0x80) {
      expected += static_cast<char>(character);
      expected_back += static_cast<char>(character);
      const bool ends = character == '\n' || (character == '\r' && (at == utf8.size() || utf8[at] != '\n'));
      if (ends) {
        ++line;
        column = 0;
      }
      ++column;
    } else if (!table.CodeOf(character, code) || code > 0xFF) {
      stops = true;
    } else {
      expected += static_cast<char>(code);
      // A code within ASCII (vice city draws "¡" at "^") reads back as the ASCII sign: a list
      // holds the code, and cannot tell the two apart.
      if (code < 0x80) {
        expected_back += static_cast<char>(code);
      } else {
        ReferenceAppend(character, expected_back);
      }
      ++column;
    }
    if (stops) at = start;
  }
  Require(converted.ok == !stops, "the conversion fails exactly where the bytes are no list");
  if (!converted.ok) {
    Require(converted.line == line && converted.column == column, "a failure names its line and column");
    Require(!converted.message.empty(), "a failure says why");
    return;
  }
  Require(list == expected, "each character is its code, each ASCII byte itself");
  // Back through the table: the list read as the previews read it gives the text again.
  std::string back;
  for (char c : list) {
    const unsigned char code = static_cast<unsigned char>(c);
    char32_t character;
    if (code >= 0x80) {
      Require(table.CharacterOf(code, character), "a code written has its character");
      ReferenceAppend(character, back);
    } else {
      back += c;
    }
  }
  Require(back == expected_back, "the list reads back as its source");
}

void FuzzGlyphFile(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  GlyphTable table;
  const Status parsed = GlyphTable::Parse(text, "t.tsv", table);
  // The file read apart: rows of CODE<TAB>CHARACTER[<TAB>...], the first error by its line.
  struct Row {
    uint32_t code;
    char32_t character;
    int line;
  };
  std::vector<Row> rows;
  int error_line = 0;
  size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  for (int number = 1; start < text.size() && error_line == 0; ++number) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    const std::string code = line.substr(0, tab);
    bool ok = tab != std::string::npos && code.size() >= 3 && code.size() <= 6 && code[0] == '0' &&
              (code[1] == 'x' || code[1] == 'X');
    uint32_t value = 0;
    for (size_t k = 2; ok && k < code.size(); ++k) {
      const char c = code[k];
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      ok = digit >= 0;
      value = value * 16 + static_cast<uint32_t>(digit);
    }
    std::string shown = ok ? line.substr(tab + 1) : std::string();
    shown = shown.substr(0, shown.find('\t'));
    size_t at = 0;
    char32_t character = 0;
    // A font may draw another sign at an ASCII sign's code, never at a letter, a digit, the
    // space or a control.
    const bool alphanumeric = ((value | 0x20) >= 'a' && (value | 0x20) <= 'z') || (value >= '0' && value <= '9');
    ok = ok && !shown.empty() && ReferenceUtf8(shown, at, character) && at == shown.size() && value > 0x20 &&
         !alphanumeric && character > 0x9F;
    if (!ok) error_line = number;
    rows.push_back(Row{value, character, number});
  }
  if (error_line == 0) {
    // A code given twice, named at its second row in the file's order; else a character
    // given twice, the least such character, named at its second row.
    std::map<uint32_t, int> codes;
    for (const Row& row : rows) {
      if (!codes.emplace(row.code, row.line).second) {
        error_line = row.line;
        break;
      }
    }
    std::map<char32_t, std::vector<int>> characters;
    for (const Row& row : rows) characters[row.character].push_back(row.line);
    for (const auto& character : characters) {
      if (error_line != 0) break;
      if (character.second.size() > 1) error_line = character.second[1];
    }
  }
  Require(parsed.ok() == (error_line == 0), "the table parses exactly when the file is a table");
  if (!parsed.ok()) {
    const std::string named = "t.tsv:" + std::to_string(error_line) + ": ";
    Require(parsed.message().compare(0, named.size(), named) == 0, "an error names its line");
    return;
  }
  for (const Row& row : rows) {
    char32_t character = 0;
    char16_t code = 0;
    Require(table.CharacterOf(static_cast<char16_t>(row.code), character) && character == row.character,
            "each code draws its character");
    Require(table.CodeOf(row.character, code) && code == row.code, "each character has its code");
  }
  std::set<uint32_t> codes;
  for (const Row& row : rows) codes.insert(row.code);
  for (uint32_t code = 0; code < 0x200; ++code) {
    char32_t character;
    Require(table.CharacterOf(static_cast<char16_t>(code), character) == (codes.count(code) > 0),
            "no code draws what the file does not give it");
  }
}

void FuzzDumpLines(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const bool vc = data[0] & 1, utf8 = data[0] & 2;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const SharedBytes input = ShareBytes(std::string(text));
  TableStore store;
  store.Retain(input);
  DumpProblem problem;
  ScriptedSideWork side;
  const GlyphTable* glyphs = utf8 ? &TableFor(vc ? 0 : 1) : nullptr;
  std::string warnings;
  const bool read = ReadDump(input, *input, vc, glyphs, &side, "d.txt", store, problem, warnings);

  // The lines read apart (without UTF-8, where every byte but an escape is a unit): the
  // first line that is no row, or that gives a key its table has, ends the reading.
  std::map<std::pair<std::string, std::string>, Text> rows;
  std::vector<std::string> tables;
  int failed_at = 0, number = 0;
  for (size_t start = 0; start < text.size() && !failed_at;) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const size_t tab1 = line.find('\t');
    const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    const std::string table = line.substr(0, tab1), key = tab2 == std::string::npos ? "" : line.substr(tab1 + 1, tab2 - tab1 - 1);
    Text units;
    bool ok = tab2 != std::string::npos && !table.empty() && table.size() <= 7 && key.size() <= 7 &&
              line.find('\0') >= tab2;
    for (size_t at = tab2 + 1; ok && at < line.size();) {
      if (line[at] != '\\') {
        units += static_cast<char16_t>(static_cast<unsigned char>(line[at++]));
        continue;
      }
      unsigned value = 0;
      ok = line.compare(at, 2, "\\u") == 0 && at + 6 <= line.size();
      for (size_t k = at + 2; ok && k < at + 6; ++k) {
        const char c = line[k];
        ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        value = value * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
      }
      units += static_cast<char16_t>(value);
      at += 6;
    }
    ok = ok && units.find(u'\0') == Text::npos;
    if (!ok || !rows.emplace(std::make_pair(table, key), units).second) failed_at = number;
    if (ok && std::find(tables.begin(), tables.end(), table) == tables.end()) tables.push_back(table);
  }
  // The file's and the games' limits (more than a file holds, MAIN first, at most 90 tables,
  // gta 3's one table and size) are the writer's and the limits' own tests to model.
  const bool limit = !read && (problem.text == "more tables or entries than a GXT file holds" ||
                               problem.text.compare(0, 9, "the file ") == 0);
  if (!utf8 && !limit) {
    Require(read == (failed_at == 0 && !rows.empty()), "a dump reads exactly when every line is a row of its own");
    if (!read) Require(problem.line == failed_at, "the first line that fails is named");
  }
  if (!read) {
    Require(problem.line >= 0 && !problem.text.empty(), "a refusal says why");
    return;
  }
  // The file made of it loads, with the same rows.
  std::string made, error;
  if (!WriteGxt(store, vc, made, error)) {
    Require(!error.empty(), "a refused write says why");
    return;
  }
  TableStore reread;
  Require(ReadGxt(made, reread).error == GxtError::kNone, "the file made loads");
  size_t count = 0;
  for (int t = 0; t < reread.TableCount(); ++t) {
    const TTable& table = reread.Table(t);
    for (int j = 1; j <= table.Count; ++j) {
      ++count;
      if (utf8) continue;
      const auto found = rows.find({table.Name, std::string(table.Entries[j].Key())});
      Require(found != rows.end() && found->second == table.Entries[j].Value().ToText(), "each row is the line's");
    }
  }
  size_t in_store = 0;
  for (int t = 0; t < store.TableCount(); ++t) in_store += static_cast<size_t>(store.Table(t).Count);
  Require(count == in_store, "the file made holds every row");
  if (!utf8) Require(count == rows.size(), "every line is a row");
}

}  // namespace lfx
