#include "author/po_import.h"

#include <algorithm>

#include "base/simd.h"
#if LFX_SSE2
#include <emmintrin.h>
#endif

#include "base/joined.h"
#include "skr/entry_line.h"
#include "run/list_check.h"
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

std::string Shown(char32_t character) {
  std::string shown = "\"";
  AppendUtf8(character, shown);
  return shown + "\" (" + CodePointName(character) + ")";
}

// The font's codes of the characters up to U+00FF, where the accented letters of the
// European languages are, looked up once; 0 for none.
class LatinCodes {
 public:
  explicit LatinCodes(const GlyphTable& glyphs) : glyphs_(glyphs) {
    for (char32_t character = 0x80; character < 0x100; ++character) {
      char16_t code = 0;
      if (glyphs.CodeOf(character, code)) codes_[character - 0x80] = code;
    }
  }
  bool CodeOf(char32_t character, char16_t& code) const {
    if (character >= 0x80 && character < 0x100) {
      code = codes_[character - 0x80];
      return code != 0;
    }
    return glyphs_.CodeOf(character, code);
  }
  const GlyphTable& glyphs() const { return glyphs_; }

 private:
  const GlyphTable& glyphs_;
  char16_t codes_[0x80] = {};
};

// The end of the stretch from `at` on of printable ASCII (0x20 to 0x7E), which a list
// carries as it is: sixteen bytes at a time where it can.
size_t PlainRun(std::string_view bytes, size_t at) {
#if LFX_SSE2
  for (; at + 16 <= bytes.size(); at += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
    // Signed bytes: 0x20 to 0x7E are those above 0x1F that are not 0x7F; 0x80 and up are below.
    const __m128i plain = _mm_andnot_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(0x7F)),
                                           _mm_cmpgt_epi8(chunk, _mm_set1_epi8(0x1F)));
    const int mask = _mm_movemask_epi8(plain);
    if (mask != 0xFFFF) return at + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(~mask)));
  }
#endif
  while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) - 0x20u < 0x5Fu) ++at;
  return at;
}

// The translation in the games' codes, appended to `out`; false with `problem` and the
// byte where it lies.
bool ToCodes(const std::string& utf8, const LatinCodes& codes, std::string& out, std::string& problem, size_t& where) {
  for (size_t at = 0; at < utf8.size();) {
    // ASCII that a list carries as it is, taken a stretch at a time.
    const size_t plain = PlainRun(utf8, at);
    out.append(utf8, at, plain - at);
    at = plain;
    if (at == utf8.size()) break;
    const unsigned char byte = static_cast<unsigned char>(utf8[at]);
    where = at;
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
    if (!codes.CodeOf(character, code)) {
      problem = Shown(character) + " has no glyph in " + codes.glyphs().name() + " (give a font's table with --glyphs=)";
      return false;
    }
    if (code > 0xFF) {
      problem = Shown(character) + " has the code " + CodeName(code) + " in " + codes.glyphs().name() +
                ", but a list holds codes of one byte";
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

namespace {

// The entries of one part of the file, read on a helper.
class PartReader : public SideTask {
 public:
  PartReader(const SharedBytes& po, size_t from, size_t to, bool first, const std::string& name, bool is_vc,
             const GlyphTable& glyphs, const TableStore* game)
      : po_(po), from_(from), to_(to), first_(first), name_(name), is_vc_(is_vc), codes_(glyphs), game_(game) {}

  void Run() override {
    const std::string_view bytes = std::string_view(*po_).substr(from_, to_ - from_);
    PagesBehind behind(po_, from_, to_);
    PoReader reader(bytes);
    PoEntry entry;
    PoProblem problem;
    std::string codes, why;
    bool first = first_;
    // The lines are shorter than the entries they come from: room enough for all at once,
    // of which only the pages written are taken.
    lines.reserve(bytes.size());
    while (reader.Next(entry, problem)) {
      behind.Passed(reader.Position());
      if (!problem.message.empty()) {
        Error(problem.line, problem.message);
        continue;
      }
      if (IsHeader(entry)) {
        if (first) CheckHeader(entry);
        first = false;
        continue;
      }
      first = false;
      if (entry.fuzzy) {
        ++fuzzy;
        continue;
      }
      if (entry.str.text.empty()) {
        ++untranslated;
        continue;
      }
      Take(entry, codes, why);
    }
    // Each line of a part but the file's last ends in a line end.
    lines_in = reader.Lines();
  }

  struct LineError {
    uint32_t line;  // in the part, from 1
    std::string why;
  };
  std::vector<LineError> errors;
  std::string lines;           // each ended by CR LF
  std::vector<size_t> starts;  // of each line in `lines`
  int64_t fuzzy = 0, untranslated = 0, unchanged = 0;
  uint32_t lines_in = 0;  // line ends in the part

 private:
  void Error(uint32_t line, std::string why) { errors.push_back(LineError{line, std::move(why)}); }

  void CheckHeader(const PoEntry& entry) {
    const std::string type = PoHeaderField(entry.str.text, "Content-Type");
    const size_t charset = type.find("charset=");
    const std::string encoding = charset == std::string::npos ? "UTF-8" : type.substr(charset + 8);
    if (encoding != "UTF-8" && encoding != "utf-8" && encoding != "CHARSET") {
      Error(entry.line, "the file is in " + encoding + "; lingofix reads PO files in UTF-8 (msgconv --to-code=UTF-8 converts it)");
    }
  }

  void Take(const PoEntry& entry, std::string& codes, std::string& why) {
    const std::string& context = entry.context.text;
    const size_t dot = context.find('.');
    if (!entry.context.given || dot == std::string::npos || dot == 0 || dot + 1 == context.size()) {
      Error(entry.line, "the entry has no msgctxt \"TABLE.KEY\" that names its text's place");
      return;
    }
    const std::string_view table = std::string_view(context).substr(0, dot);
    const std::string_view key = std::string_view(context).substr(dot + 1);
    CarriedFields fields;
    fields.file = name_;
    fields.table = table;
    fields.key = key;
    const std::string field_problem = key.find_first_of("=\r\n") != std::string_view::npos
                                          ? "The key holds \"=\" or a line end."
                                          : EntryLineProblem(fields, is_vc_, true);
    if (!field_problem.empty()) {
      Error(entry.context.LineOf(0), Joined({"msgctxt \"", context, "\": ", field_problem}));
      return;
    }
    const size_t wanted = Placeholders(entry.id.text), given = Placeholders(entry.str.text);
    if (given < wanted) {
      Error(entry.str.LineOf(0), Joined({"the translation has ", std::to_string(given), " of the source's ",
                                         std::to_string(wanted), " number placeholders ~1~: the game puts numbers into them in order"}));
      return;
    }
    codes.clear();
    size_t where = 0;
    if (!ToCodes(entry.str.text, codes_, codes, why, where)) {
      Error(entry.str.LineOf(where), why);
      return;
    }
    if (game_ && GameHas(*game_, table, key, codes)) {
      ++unchanged;
      return;
    }
    starts.push_back(lines.size());
    lines += name_;
    lines += '.';
    lines += context;
    lines += '=';
    lines += codes;
    lines += "\r\n";
  }

  const SharedBytes& po_;
  size_t from_, to_;
  bool first_;
  const std::string& name_;
  bool is_vc_;
  LatinCodes codes_;
  const TableStore* game_;
};

}  // namespace

void ImportPo(const SharedBytes& po, const std::string& label, const std::string& name, bool is_vc,
              const GlyphTable& glyphs, const TableStore* game, PoImport& result, SideWork* side) {
  const std::string_view bytes(*po);
  // Each part on a helper of its own, the parts split where an entry ends. The lookups in
  // the game's file build each table's index: those are built here, before the helpers share it.
  size_t parts = static_cast<size_t>(HelpersOf(side)) + 1;
  if (parts > 1 && static_cast<int64_t>(bytes.size()) < side->BytesWorthATask()) parts = 1;
  if (game && parts > 1) {
    for (int t = 0; t < game->TableCount(); ++t) game->FindEntry(t, std::string_view());
  }
  std::vector<PartReader> readers;
  size_t from = 0;
  for (size_t i = 0; i < parts; ++i) {
    const size_t to = i + 1 == parts ? bytes.size() : PoEntryBoundary(bytes, std::max(from, bytes.size() / parts * (i + 1)));
    readers.emplace_back(po, from, to, i == 0, name, is_vc, glyphs, game);
    from = to;
  }
  RunTogether(side, readers);
  uint32_t first_line = 1;
  size_t count = 0;
  for (const PartReader& reader : readers) count += reader.starts.size();
  result.lines.reserve(count);
  result.parts.reserve(readers.size());
  for (PartReader& reader : readers) {
    for (const PartReader::LineError& error : reader.errors) {
      result.errors.push_back(Joined({label, ":", std::to_string(first_line + error.line - 1), ": error: ", error.why}));
    }
    first_line += reader.lines_in;
    result.fuzzy += reader.fuzzy;
    result.untranslated += reader.untranslated;
    result.unchanged += reader.unchanged;
    result.parts.push_back(std::move(reader.lines));
    const std::string& lines = result.parts.back();
    for (size_t i = 0; i < reader.starts.size(); ++i) {
      const size_t end = (i + 1 < reader.starts.size() ? reader.starts[i + 1] : lines.size()) - 2;
      result.lines.push_back(std::string_view(lines).substr(reader.starts[i], end - reader.starts[i]));
    }
  }
}

}  // namespace lfx
