#include "author/po_export.h"

#include "author/text_tokens.h"
#include "base/simd.h"
#include "gxt/dump_text.h"
#include "gxt/game_limits.h"
#include "base/joined.h"
#include "po/po_format.h"
#include "text/utf8.h"

#include <algorithm>
#if LFX_SSE2
#include <emmintrin.h>
#endif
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
  const GlyphTable& glyphs() const { return glyphs_; }
  // Appends the text, escaped; false with the first unit no glyph draws in `unit` and `at`
  // (what was appended is then the caller's to take back).
  bool Append(const TextSpan& text, std::string& out, char16_t& unit, uint32_t& at) const {
    const size_t old = out.size();
    // A character takes at most 4 bytes; the room is made at once and cut to what was used.
    out.resize(old + size_t{text.size()} * 4);
    char* to = &out[old];
    for (uint32_t i = 0; i < text.size(); ++i) {
#if LFX_SSE2
      // Most of a text is ASCII that stands as it is: eight units at a time.
      if (text.wide() && i + 8 <= text.size()) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.bytes() + size_t{i} * 2));
        const __m128i printable = _mm_and_si128(_mm_cmpgt_epi16(units, _mm_set1_epi16(0x1F)),
                                                _mm_cmplt_epi16(units, _mm_set1_epi16(0x7F)));
        const __m128i escaped = _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('"')),
                                             _mm_cmpeq_epi16(units, _mm_set1_epi16('\\')));
        if (_mm_movemask_epi8(_mm_andnot_si128(escaped, printable)) == 0xFFFF) {
          _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(units, units));
          to += 8;
          i += 7;
          continue;
        }
      }
#endif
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
  // As long as the check lets a translation grow; the msgid shows the source's length.
  const size_t size = source.size();
  size_t most = size * 2 > size + 19 ? size * 2 : size + 19;
  if (most > kMaxShownText) most = kMaxShownText;
  out += "At most ";
  AppendNumber(out, most);
  out += " characters.\n";
}

// Whether a table's name or a key stands in a context as it is, and reads back the same:
// printable ASCII, without the quote and the backslash that a string escapes, and without
// the dot that parts the table from the key (a key may hold one: it is behind the first).
bool FitsContext(std::string_view name) {
  for (char c : name) {
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '\\') return false;
  }
  return !name.empty();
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
  void Run() override { RunTable(); }
  std::string bytes;
  std::vector<std::string> errors;
  int64_t entries = 0;

 private:
  void RunTable() {
    const TTable& table = source_.Table(t_);
    for (int j = 1; j <= table.Count; ++j) {
      const TData& entry = table.Entries[j];
      if (source_.FindEntry(t_, entry.Key()) != j) continue;
      const int tj = tt_ < 0 ? 0 : translation_->FindEntry(tt_, entry.Key());
      if (!FitsContext(table.Name) || table.Name.find('.') != std::string::npos || !FitsContext(entry.Key())) {
        errors.push_back(Joined({table.Name, ".", entry.Key(), ": the name holds a character that no msgctxt \"TABLE.KEY\" ",
                                 "carries (a dot in the table's name, a quote, a backslash, a control or a byte beyond ASCII)"}));
        continue;
      }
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
                                 " at character ", std::to_string(size_t{at} + 1), " has no glyph in ",
                                 text_.glyphs().name(), " (give a font's table with --glyphs=)"}));
        continue;
      }
      ++entries;
    }
    // Done with the table's texts in both files: their pages go back.
    source_.UnloadTable(t_);
    if (tt_ >= 0) translation_->UnloadTable(tt_);
  }

  const TableStore& source_;
  const TableStore* translation_;
  bool is_vc_;
  const PoText& text_;
  TextTokens tokens_;
  int t_ = 0, tt_ = -1;
};

// A table made on a helper in one round and put at its place in the next, once the sizes of
// the tables in front of it are known: the writes go on beside the making, several at once.
class TableAtPlace : public SideTask {
 public:
  TableAtPlace(const TableStore& source, const TableStore* translation, bool is_vc, const PoText& text)
      : table(source, translation, is_vc, text) {}
  void Run() override {
    if (offset >= 0 && sink != nullptr) sink->PutAt(offset, table.bytes.data(), table.bytes.size());
    offset = -1;
    if (next < 0) return;
    table.Take(tables[next].first, tables[next].second);
    table.Run();
  }
  TableEntries table;
  std::pair<int, int>* tables = nullptr;
  int next = -1;        // the table to make, or none
  int64_t offset = -1;  // where the table made last goes, once known
  ByteSink* sink = nullptr;  // null once an error means nothing more is kept
};

// With helpers and a sink that takes bytes by place: each round the helpers put the tables
// made in the round before and make the next ones. False when the sink does not take bytes
// so; -1 in `entries` on errors.
bool PutTablesAt(std::vector<std::pair<int, int>>& tables, const std::string& head, const TableStore& source,
                 const TableStore* translation, bool is_vc, const PoText& text, ByteSink& sink, SideWork* side,
                 std::vector<std::string>& errors, int64_t& entries) {
  if (!sink.TakesBytesAt()) return false;
  sink.PutAt(0, head.data(), head.size());
  std::vector<TableAtPlace> tasks(static_cast<size_t>(HelpersOf(side)) + 1, TableAtPlace(source, translation, is_vc, text));
  int64_t at = static_cast<int64_t>(head.size());
  entries = 0;
  size_t next = 0;
  for (bool work = true; work;) {
    work = false;
    for (TableAtPlace& task : tasks) {
      task.tables = tables.data();
      task.next = next < tables.size() ? static_cast<int>(next++) : -1;
      work = work || task.next >= 0 || task.offset >= 0;
    }
    if (!work) break;
    RunTogether(side, tasks);
    for (TableAtPlace& task : tasks) {
      if (task.next < 0) continue;
      errors.insert(errors.end(), task.table.errors.begin(), task.table.errors.end());
      entries += task.table.entries;
      task.sink = errors.empty() ? &sink : nullptr;
      task.offset = at;
      at += static_cast<int64_t>(task.table.bytes.size());
    }
  }
  if (!errors.empty()) entries = -1;
  return true;
}

}  // namespace

int64_t WritePo(const TableStore& source, const TableStore* translation, bool is_vc, const GlyphTable& glyphs,
                const PoHeader& header, ByteSink& sink, std::vector<std::string>& errors, SideWork* side) {
  const PoText text(glyphs);
  // The tables as the games find them, the first of a name, each with its translation; and
  // as many bytes as the file takes at least (the comment, the keywords, a byte a unit), for
  // the sink to make room and write beside the making.
  std::vector<std::pair<int, int>> tables;
  int64_t least = 0;
  for (int t = 0; t < source.TableCount(); ++t) {
    const TTable& table = source.Table(t);
    if (source.FindTable(table.Name) != t) continue;
    tables.emplace_back(t, translation ? translation->FindTable(table.Name) : -1);
    for (int j = 1; j <= table.Count; ++j) least += 75 + int64_t{table.Entries[j].Value().size()} * 2;
  }
  std::string head;
  AppendHeader(header, head);
  sink.Expect(least);
  constexpr size_t kMostErrors = 20;
  size_t refused = 0;
  int64_t entries = 0;
  const size_t helpers = static_cast<size_t>(HelpersOf(side));
  if (helpers > 0 && least >= side->BytesWorthATask() &&
      PutTablesAt(tables, head, source, translation, is_vc, text, sink, side, errors, entries)) {
    if (errors.size() > kMostErrors) {
      const size_t more = errors.size() - kMostErrors;
      errors.resize(kMostErrors);
      errors.push_back("and " + std::to_string(more) + " more such entries");
    }
    return entries;
  }
  sink.Put(head.data(), head.size());
  auto put = [&](TableEntries& done) {
    for (const std::string& error : done.errors) {
      if (refused++ < kMostErrors) errors.push_back(error);
    }
    if (refused == 0) sink.Put(done.bytes.data(), done.bytes.size());
    entries += done.entries;
  };
  if (helpers == 0) {
    TableEntries task(source, translation, is_vc, text);
    for (const auto& table : tables) {
      task.Take(table.first, table.second);
      task.Run();
      put(task);
    }
  } else {
    // Two groups of a table for each helper: one group is made on the helpers while the
    // tables of the other are put in order. Only those tables' bytes are held at once.
    std::vector<TableEntries> tasks(2 * helpers, TableEntries(source, translation, is_vc, text));
    size_t next = 0;
    auto start = [&](size_t group) {
      size_t count = 0;
      for (; count < helpers && next < tables.size(); ++count, ++next) {
        TableEntries& task = tasks[group * helpers + count];
        task.Take(tables[next].first, tables[next].second);
        side->Start(task);
      }
      return count;
    };
    size_t group = 0;
    size_t count = start(group);
    while (count > 0) {
      for (size_t i = 0; i < count; ++i) side->Wait(tasks[group * helpers + i]);
      const size_t done = group, done_count = count;
      group ^= 1;
      count = start(group);
      for (size_t i = 0; i < done_count; ++i) put(tasks[done * helpers + i]);
    }
  }
  if (refused > kMostErrors) errors.push_back("and " + std::to_string(refused - kMostErrors) + " more such entries");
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
