#include "author/po_export.h"

#include "author/text_tokens.h"
#include "gxt/dump_text.h"
#include "gxt/game_limits.h"
#include "joined.h"
#include "po/po_format.h"
#include "text/utf8.h"

#include <cstdio>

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

// Puts what has gathered once it is large; the last piece at the end.
class Gathered {
 public:
  explicit Gathered(ByteSink& sink) : sink_(sink) { text.reserve(kPiece + (kPiece >> 2)); }
  void Flush(bool all) {
    if (text.size() >= kPiece || (all && !text.empty())) {
      if (keep) sink_.Put(text.data(), text.size());
      text.clear();
    }
  }
  std::string text;
  bool keep = true;  // false once an error means nothing is kept

 private:
  static constexpr size_t kPiece = size_t{1} << 20;
  ByteSink& sink_;
};

// The glyph codes' UTF-8, looked up once for each code of one byte.
class Utf8Of {
 public:
  explicit Utf8Of(const GlyphTable& glyphs) : glyphs_(glyphs) {
    for (int code = 0; code < 256; ++code) {
      std::string bytes;
      char32_t character;
      if (code >= 0x20 && code <= 0x7E) {
        bytes += static_cast<char>(code);
      } else if (code >= 0x7F && glyphs.CharacterOf(static_cast<char16_t>(code), character)) {
        AppendUtf8(character, bytes);
      }
      small_[code] = bytes;
    }
  }
  // Appends the text; false with the first unit no glyph draws in `unit` and `at`.
  bool Append(const TextSpan& text, std::string& out, char16_t& unit, uint32_t& at) const {
    for (uint32_t i = 0; i < text.size(); ++i) {
      const char16_t code = text[i];
      if (code < 256 && !small_[code].empty()) {
        out += small_[code];
        continue;
      }
      char32_t character;
      if (code < 256 || !glyphs_.CharacterOf(code, character)) {
        unit = code;
        at = i;
        return false;
      }
      AppendUtf8(character, out);
    }
    return true;
  }

 private:
  const GlyphTable& glyphs_;
  std::string small_[256];
};

void AppendHeader(const PoHeader& header, std::string& out) {
  out += "# " + header.comment + "\n";
  out += "msgid \"\"\nmsgstr \"\"\n";
  const std::pair<const char*, const std::string*> fields[] = {
      {"Project-Id-Version", &header.project}, {"POT-Creation-Date", &header.created},
      {"PO-Revision-Date", &header.revised},   {"Language", &header.language},
      {"X-Generator", &header.generator}};
  for (const auto& field : fields) {
    const std::string line = Joined({field.first, ": ", *field.second, "\n"});
    AppendPoLine(out, "", line);
    if (field.first == std::string("PO-Revision-Date")) {
      AppendPoLine(out, "", "Last-Translator: \n");
      AppendPoLine(out, "", "Language-Team: \n");
    } else if (field.first == std::string("Language")) {
      AppendPoLine(out, "", "MIME-Version: 1.0\n");
      AppendPoLine(out, "", "Content-Type: text/plain; charset=UTF-8\n");
      AppendPoLine(out, "", "Content-Transfer-Encoding: 8bit\n");
    }
  }
  out += '\n';
}

// The "#." line: what the translator must keep, and how long the text may grow.
void AppendKeep(const TextSpan& source, bool is_vc, TextTokens& tokens, std::string& out) {
  out += "#. ";
  ScanTokens(source, is_vc, nullptr, tokens);
  if (tokens.placeholders > 0) {
    out += "Keep ";
    out += tokens.placeholders == 1 ? "the number placeholder ~1~" : std::to_string(tokens.placeholders) + " number placeholders ~1~";
    out += " (the game puts numbers into them in order). ";
  }
  if (!tokens.formatting.empty()) out += "Keep the tokens " + FormattingList(tokens) + ". ";
  // As long as the check lets a translation grow.
  const size_t size = source.size();
  size_t most = size * 2 > size + 19 ? size * 2 : size + 19;
  if (most > kMaxShownText) most = kMaxShownText;
  out += "At most ";
  out += std::to_string(most);
  out += " characters; the source has ";
  out += std::to_string(size);
  out += ".\n";
}

}  // namespace

int64_t WritePo(const TableStore& source, const TableStore* translation, bool is_vc, const GlyphTable& glyphs,
                const PoHeader& header, ByteSink& sink, std::vector<std::string>& errors) {
  const Utf8Of utf8(glyphs);
  Gathered out(sink);
  AppendHeader(header, out.text);
  TextTokens tokens;
  std::string context, id, str;
  int64_t entries = 0;
  auto refuse = [&](const std::string& table, std::string_view key, const char* whose, char16_t unit, uint32_t at) {
    out.keep = false;
    constexpr size_t kMostErrors = 20;
    if (errors.size() < kMostErrors) {
      errors.push_back(Joined({table, ".", key, ": the ", whose, "'s unit ", CodeName(unit), " at character ",
                               std::to_string(size_t{at} + 1), " has no glyph in ", glyphs.name(),
                               " (give a font's table with --glyphs=)"}));
    } else if (errors.size() == kMostErrors) {
      errors.push_back("and more; nothing was written");
    }
  };
  for (int t = 0; t < source.TableCount(); ++t) {
    const TTable& table = source.Table(t);
    if (source.FindTable(table.Name) != t) continue;
    const int tt = translation ? translation->FindTable(table.Name) : -1;
    for (int j = 1; j <= table.Count; ++j) {
      const TData& entry = table.Entries[j];
      if (source.FindEntry(t, entry.Key()) != j) continue;
      const int tj = tt < 0 ? 0 : translation->FindEntry(tt, entry.Key());
      char16_t unit = 0;
      uint32_t at = 0;
      id.clear();
      str.clear();
      if (!utf8.Append(entry.Value(), id, unit, at)) {
        refuse(table.Name, entry.Key(), "source", unit, at);
        continue;
      }
      if (tj != 0 && !utf8.Append(translation->Table(tt).Entries[tj].Value(), str, unit, at)) {
        refuse(table.Name, entry.Key(), "translation", unit, at);
        continue;
      }
      if (!out.keep) continue;
      AppendKeep(entry.Value(), is_vc, tokens, out.text);
      context = Joined({table.Name, ".", entry.Key()});
      AppendPoLine(out.text, "msgctxt", context);
      AppendPoLine(out.text, "msgid", id);
      AppendPoLine(out.text, "msgstr", str);
      out.text += '\n';
      ++entries;
      out.Flush(false);
    }
    source.UnloadTable(t);
    if (tt >= 0) translation->UnloadTable(tt);
  }
  out.Flush(true);
  return errors.empty() ? entries : -1;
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
