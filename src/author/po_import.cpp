#include "author/po_import.h"

#include "joined.h"
#include "patch/entry_line.h"
#include "patch/list_check.h"
#include "po/po_format.h"
#include "text/utf8.h"

namespace lfx {
namespace {

size_t Placeholders(std::string_view text) {
  size_t count = 0;
  for (size_t at = text.find("~1~"); at != std::string_view::npos; at = text.find("~1~", at + 3)) ++count;
  return count;
}

bool IsHeader(const PoEntry& entry) { return !entry.context.given && entry.id.text.empty(); }

// The translation in the games' codes, appended to `out`; false with `problem` and the
// byte where it lies.
bool ToCodes(const std::string& utf8, const GlyphTable& glyphs, std::string& out, std::string& problem, size_t& where) {
  for (size_t at = 0; at < utf8.size();) {
    const unsigned char byte = static_cast<unsigned char>(utf8[at]);
    where = at;
    if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
      ++at;
      continue;
    }
    if (byte < 0x80) {
      problem = byte == '\n' || byte == '\r' ? "the text holds a line end (the games break lines with ~n~), which a list line cannot carry"
                                             : "the text holds the control character " + CodeName(byte) + ", which no glyph draws";
      return false;
    }
    char32_t character;
    char16_t code;
    if (!NextUtf8(utf8, at, character)) {
      problem = "the text is not UTF-8 here (the byte " + CodeName(byte) + ")";
      return false;
    }
    std::string shown = "\"";
    AppendUtf8(character, shown);
    shown += "\" (" + CodePointName(character) + ")";
    if (!glyphs.CodeOf(character, code)) {
      problem = shown + " has no glyph in " + glyphs.name() + " (give a font's table with --glyphs=)";
      return false;
    }
    if (code > 0xFF) {
      problem = shown + " has the code " + CodeName(code) + " in " + glyphs.name() + ", but a list holds codes of one byte";
      return false;
    }
    out += static_cast<char>(code);
  }
  return true;
}

// Whether the game's file holds this text at the key already.
bool GameHas(const TableStore& game, std::string_view table, std::string_view key, std::string_view codes) {
  const int t = game.FindTable(table);
  const int j = t < 0 ? 0 : game.FindEntry(t, key);
  if (j == 0) return false;
  return SameText(game.Table(t).Entries[j].Value(), TextSpan::Narrow(codes.data(), static_cast<uint32_t>(codes.size())));
}

}  // namespace

std::string PoLanguage(std::string_view po) {
  PoReader reader(po);
  PoEntry entry;
  PoProblem problem;
  while (reader.Next(entry, problem)) {
    if (problem.message.empty() && IsHeader(entry)) return PoHeaderField(entry.str.text, "Language");
    // The header stands first; a file without one has no Language.
    if (problem.message.empty()) return std::string();
  }
  return std::string();
}

void ImportPo(std::string_view po, const std::string& label, const std::string& name, bool is_vc,
              const GlyphTable& glyphs, const TableStore* game, PoImport& result) {
  PoReader reader(po);
  PoEntry entry;
  PoProblem problem;
  std::vector<size_t> starts;  // of each line in `result.lines`
  auto error = [&](uint32_t line, const std::string& why) {
    result.errors.push_back(Joined({label, ":", std::to_string(line), ": error: ", why}));
  };
  std::string codes, why;
  bool first = true;
  while (reader.Next(entry, problem)) {
    if (!problem.message.empty()) {
      error(problem.line, problem.message);
      continue;
    }
    if (IsHeader(entry)) {
      if (first) {
        result.language = PoHeaderField(entry.str.text, "Language");
        const std::string type = PoHeaderField(entry.str.text, "Content-Type");
        const size_t charset = type.find("charset=");
        const std::string encoding = charset == std::string::npos ? "UTF-8" : type.substr(charset + 8);
        if (encoding != "UTF-8" && encoding != "utf-8" && encoding != "CHARSET") {
          error(entry.line, "the file is in " + encoding + "; lingofix reads PO files in UTF-8 (msgconv --to-code=UTF-8 converts it)");
          return;
        }
      }
      first = false;
      continue;
    }
    first = false;
    if (entry.fuzzy) {
      ++result.fuzzy;
      continue;
    }
    if (entry.str.text.empty()) {
      ++result.untranslated;
      continue;
    }
    const std::string& context = entry.context.text;
    const size_t dot = context.find('.');
    if (!entry.context.given || dot == std::string::npos || dot == 0 || dot + 1 == context.size()) {
      error(entry.line, "the entry has no msgctxt \"TABLE.KEY\" that names its text's place");
      continue;
    }
    const std::string_view table = std::string_view(context).substr(0, dot);
    const std::string_view key = std::string_view(context).substr(dot + 1);
    CarriedFields fields;
    fields.file = name;
    fields.table = table;
    fields.key = key;
    std::string field_problem = key.find_first_of("=\r\n") != std::string_view::npos ? "The key holds \"=\" or a line end."
                                                                                   : EntryLineProblem(fields, is_vc, true);
    if (!field_problem.empty()) {
      error(entry.context.LineOf(0), Joined({"msgctxt \"", context, "\": ", field_problem}));
      continue;
    }
    const size_t wanted = Placeholders(entry.id.text), given = Placeholders(entry.str.text);
    if (given < wanted) {
      error(entry.str.LineOf(0), Joined({"the translation has ", std::to_string(given), " of the source's ",
                                         std::to_string(wanted), " number placeholders ~1~: the game puts numbers into them in order"}));
      continue;
    }
    codes.clear();
    size_t where = 0;
    if (!ToCodes(entry.str.text, glyphs, codes, why, where)) {
      error(entry.str.LineOf(where), why);
      continue;
    }
    if (game && GameHas(*game, table, key, codes)) {
      ++result.unchanged;
      continue;
    }
    starts.push_back(result.lines.size());
    result.lines += name;
    result.lines += '.';
    result.lines += context;
    result.lines += '=';
    result.lines += codes;
    result.lines += "\r\n";
  }
  // The views once the text has its last size.
  result.views.reserve(starts.size());
  for (size_t i = 0; i < starts.size(); ++i) {
    const size_t end = (i + 1 < starts.size() ? starts[i + 1] : result.lines.size()) - 2;
    result.views.push_back(std::string_view(result.lines).substr(starts[i], end - starts[i]));
  }
}

}  // namespace lfx
