#include "author/po_export.h"

#include "author/text_tokens.h"
#include "gxt/dump_text.h"
#include "gxt/game_limits.h"
#include "base/joined.h"
#include "po/po_format.h"
#include "text/utf8.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace lfx {
namespace {

struct Language {
  const char* file;
  const char* code;
};
// The releases' files. A translation into a language the games never had replaces
// american.gxt as a rule.
const Language kLanguages[] = {{"american", "en_US"}, {"french", "fr"}, {"german", "de"}, {"italian", "it"},
                               {"spanish", "es"}};

// The bytes a glyph code of one byte is written as in a PO string: its character in UTF-8,
// the quote and the backslash escaped. None for a code without a glyph.
struct Written {
  uint8_t size = 0;
  char bytes[4] = {};
};

class PoText {
 public:
  explicit PoText(const GlyphTable& glyphs) : glyphs_(glyphs) {
    for (int code = 0; code < 256; ++code) {
      std::string bytes;
      char32_t character;
      if (code == '"' || code == '\\') {
        bytes = {'\\', static_cast<char>(code)};
      } else if (code >= 0x20 && code <= 0x7E) {
        bytes += static_cast<char>(code);
      } else if (code >= 0x7F && glyphs.CharacterOf(static_cast<char16_t>(code), character)) {
        AppendUtf8(character, bytes);
      }
      small_[code].size = static_cast<uint8_t>(bytes.size());
      bytes.copy(small_[code].bytes, bytes.size());
    }
  }
  // Appends the text, escaped; false with the first unit no glyph draws in `unit` and `at`
  // (what was appended is then the caller's to take back).
  bool Append(const TextSpan& text, std::string& out, char16_t& unit, uint32_t& at) const {
    const size_t old = out.size();
    // A character takes at most 4 bytes; the room is made at once and cut to what was used.
    out.resize(old + size_t{text.size()} * 4);
    char* to = &out[old];
    for (uint32_t i = 0; i < text.size(); ++i) {
      const char16_t code = text[i];
      if (code < 256 && small_[code].size != 0) {
        const Written& written = small_[code];
        std::memcpy(to, written.bytes, 4);
        to += written.size;
        continue;
      }
      char32_t character;
      if (code < 256 || !glyphs_.CharacterOf(code, character)) {
        out.resize(old);
        unit = code;
        at = i;
        return false;
      }
      std::string bytes;
      AppendUtf8(character, bytes);
      bytes.copy(to, bytes.size());
      to += bytes.size();
    }
    out.resize(static_cast<size_t>(to - out.data()));
    return true;
  }

 private:
  const GlyphTable& glyphs_;
  Written small_[256];
};

void AppendHeader(const PoHeader& header, std::string& out) {
  out += "# " + header.comment + "\n";
  out += "msgid \"\"\nmsgstr \"\"\n";
  const std::string lines[] = {
      "Project-Id-Version: " + header.project, "POT-Creation-Date: " + header.created,
      "PO-Revision-Date: " + header.revised,   "Last-Translator: ",
      "Language-Team: ",                       "Language: " + header.language,
      "MIME-Version: 1.0",                     "Content-Type: text/plain; charset=UTF-8",
      "Content-Transfer-Encoding: 8bit",       "X-Generator: " + header.generator};
  for (const std::string& line : lines) AppendPoLine(out, "", line + "\n");
  out += '\n';
}

// The "#." line: what the translator must keep, and how long the text may grow.
void AppendKeep(const TextSpan& source, bool is_vc, TextTokens& tokens, std::string& out) {
  out += "#. ";
  ScanTokens(source, is_vc, nullptr, tokens);
  if (tokens.placeholders == 1) out += "Keep the number placeholder ~1~ (the game puts a number into it). ";
  if (tokens.placeholders > 1) {
    out += "Keep the " + std::to_string(tokens.placeholders) +
           " number placeholders ~1~ (the game puts numbers into them in order). ";
  }
  if (!tokens.formatting.empty()) out += "Keep the tokens " + FormattingList(tokens) + ". ";
  // As long as the check lets a translation grow.
  const size_t size = source.size();
  size_t most = size * 2 > size + 19 ? size * 2 : size + 19;
  if (most > kMaxShownText) most = kMaxShownText;
  out += "At most ";
  AppendNumber(out, most);
  out += " characters; the source has ";
  AppendNumber(out, size);
  out += ".\n";
}

// One table's entries, made on a helper: its bytes, or the keys whose units have no glyph.
class TableEntries : public SideTask {
 public:
  TableEntries(const TableStore& source, const TableStore* translation, bool is_vc, const PoText& text)
      : source_(source), translation_(translation), is_vc_(is_vc), text_(text) {}
  void Take(int t, int tt) {
    t_ = t;
    tt_ = tt;
    bytes.clear();
    errors.clear();
    entries = 0;
  }
  void Run() override {
    const TTable& table = source_.Table(t_);
    for (int j = 1; j <= table.Count; ++j) {
      const TData& entry = table.Entries[j];
      if (source_.FindEntry(t_, entry.Key()) != j) continue;
      const int tj = tt_ < 0 ? 0 : translation_->FindEntry(tt_, entry.Key());
      const size_t mark = bytes.size();
      AppendKeep(entry.Value(), is_vc_, tokens_, bytes);
      bytes += "msgctxt \"";
      bytes += table.Name;
      bytes += '.';
      bytes += entry.Key();
      bytes += "\"\nmsgid \"";
      char16_t unit = 0;
      uint32_t at = 0;
      const char* whose = "source";
      bool made = text_.Append(entry.Value(), bytes, unit, at);
      bytes += "\"\nmsgstr \"";
      if (made && tj != 0) {
        whose = "translation";
        made = text_.Append(translation_->Table(tt_).Entries[tj].Value(), bytes, unit, at);
      }
      bytes += "\"\n\n";
      if (!made) {
        bytes.resize(mark);
        errors.push_back(Joined({table.Name, ".", entry.Key(), ": the ", whose, "'s unit ", CodeName(unit),
                                 " at character ", std::to_string(size_t{at} + 1)}));
        continue;
      }
      ++entries;
    }
    // Done with the table's texts in both files: their pages go back.
    source_.UnloadTable(t_);
    if (tt_ >= 0) translation_->UnloadTable(tt_);
  }
  std::string bytes;
  std::vector<std::string> errors;
  int64_t entries = 0;

 private:
  const TableStore& source_;
  const TableStore* translation_;
  bool is_vc_;
  const PoText& text_;
  TextTokens tokens_;
  int t_ = 0, tt_ = -1;
};

}  // namespace

int64_t WritePo(const TableStore& source, const TableStore* translation, bool is_vc, const GlyphTable& glyphs,
                const PoHeader& header, ByteSink& sink, std::vector<std::string>& errors, SideWork* side) {
  const PoText text(glyphs);
  std::string head;
  AppendHeader(header, head);
  sink.Put(head.data(), head.size());
  // The tables as the games find them, the first of a name, each with its translation.
  std::vector<std::pair<int, int>> tables;
  for (int t = 0; t < source.TableCount(); ++t) {
    if (source.FindTable(source.Table(t).Name) != t) continue;
    tables.emplace_back(t, translation ? translation->FindTable(source.Table(t).Name) : -1);
  }
  // A round of tables at a time, one on each helper, put in order: only as many tables'
  // bytes are held at once.
  std::vector<TableEntries> tasks(static_cast<size_t>(HelpersOf(side)) + 1,
                                  TableEntries(source, translation, is_vc, text));
  constexpr size_t kMostErrors = 20;
  size_t refused = 0;
  int64_t entries = 0;
  for (size_t first = 0; first < tables.size(); first += tasks.size()) {
    const size_t count = std::min(tasks.size(), tables.size() - first);
    for (size_t i = 0; i < count; ++i) tasks[i].Take(tables[first + i].first, tables[first + i].second);
    for (size_t i = 1; i < count; ++i) side != nullptr ? side->Start(tasks[i]) : tasks[i].Run();
    tasks[0].Run();
    for (size_t i = 1; i < count && side != nullptr; ++i) side->Wait(tasks[i]);
    for (size_t i = 0; i < count; ++i) {
      TableEntries& done = tasks[i];
      for (const std::string& error : done.errors) {
        if (refused++ < kMostErrors) {
          errors.push_back(Joined({error, " has no glyph in ", glyphs.name(), " (give a font's table with --glyphs=)"}));
        }
      }
      if (refused == 0) sink.Put(done.bytes.data(), done.bytes.size());
      entries += done.entries;
    }
  }
  if (refused > kMostErrors) errors.push_back("and " + std::to_string(refused - kMostErrors) + " more such units");
  return refused == 0 ? entries : -1;
}

std::string LanguageOfFile(const std::string& name) {
  for (const Language& language : kLanguages) {
    if (name == language.file) return language.code;
  }
  return std::string();
}

std::string FileOfLanguage(const std::string& language) {
  // "es", "es_ES", "es-ES", "es_ES@euro": the language is the part in front.
  const std::string code = language.substr(0, language.find_first_of("_-@."));
  for (const Language& known : kLanguages) {
    if (code == std::string(known.code).substr(0, 2)) return known.file;
  }
  return "american";
}

std::string PoDate(int64_t nanoseconds) {
  int64_t seconds = nanoseconds / 1000000000;
  if (seconds < 0) seconds = 0;
  const int64_t minutes = seconds / 60 % 60, hours = seconds / 3600 % 24;
  // The civil date of a day count since 1970-01-01, by eras of 400 years of 146,097 days.
  const int64_t days = seconds / 86400 + 719468;
  const int64_t era = days / 146097;
  const int64_t day_of_era = days - era * 146097;
  const int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int64_t shifted_month = (5 * day_of_year + 2) / 153;  // from March
  const int64_t day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
  const int64_t month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
  const int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d+0000", static_cast<int>(year), static_cast<int>(month),
                static_cast<int>(day), static_cast<int>(hours), static_cast<int>(minutes));
  return text;
}

}  // namespace lfx
