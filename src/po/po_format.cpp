/*
 * Reads PO files entry by entry and writes their quoted lines. PoReader::Next takes lines through
 * TakeLine, gathers context, id and string into the entry, and hands it over at a blank line, at
 * the start of the next entry or at the end of the input. A line that already belongs to the next
 * entry is held back for the following call. A malformed entry is reported through PoProblem, and
 * reading can go on behind it. ReadQuoted undoes the escapes that AppendPoLine writes.
 */
#include "po/po_format.h"

#include <cstring>

#include "base/simd.h"
#if LFX_SSE2
#include <emmintrin.h>
#endif

namespace lfx {
namespace {

// The line feed is missing because the callers have already cut their text at it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trimmed(std::string_view line) {
  size_t from = 0, to = line.size();
  while (from < to && IsBlank(line[from])) ++from;
  while (to > from && IsBlank(line[to - 1])) --to;
  return line.substr(from, to - from);
}

bool StartsWith(std::string_view text, std::string_view start) { return text.compare(0, start.size(), start) == 0; }

// The escapes of C that gettext reads: the letters, octal of up to three digits, and hex.
bool Unescape(std::string_view quoted, size_t& at, std::string& out) {
  const char c = quoted[at++];
  // The two tables run in parallel: the letter at one index stands for the value at the same
  // index. A zero byte is kept from strchr, which would find the table's own terminator.
  static const char kLetters[] = "ntrabfv\\\"'?";
  static const char kValues[] = "\n\t\r\a\b\f\v\\\"'?";
  if (const char* found = c != '\0' ? std::strchr(kLetters, c) : nullptr) {
    out += kValues[found - kLetters];
    return true;
  }
  if (c >= '0' && c <= '7') {
    int value = c - '0';
    // Stops after three digits: \101 gives 1 * 64 + 0 * 8 + 1 = 65, an "A", and in \1012 the 2
    // stays plain text.
    for (int digits = 1; digits < 3 && at < quoted.size() && quoted[at] >= '0' && quoted[at] <= '7'; ++digits) {
      value = value * 8 + (quoted[at++] - '0');
    }
    out += static_cast<char>(value);
    return true;
  }
  if (c == 'x') {
    int value = 0, digits = 0;
    // Takes as many hex digits as follow and keeps the low eight bits: \x141 goes through 0x01 and
    // 0x14 to 0x41.
    for (; at < quoted.size(); ++at, ++digits) {
      const char h = quoted[at];
      const int digit = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
      if (digit < 0) break;
      value = (value * 16 + digit) & 0xFF;
    }
    if (digits == 0) return false;
    out += static_cast<char>(value);
    return true;
  }
  return false;
}

// Where the first quote or backslash stands, or the size: sixteen bytes at a time where it can.
size_t QuoteOrBackslash(std::string_view text) {
  size_t at = 0;
#if LFX_SSE2
  // Runs only while sixteen whole bytes remain, so it never reads past the text; the plain loop
  // below does the rest.
  for (; at + 16 <= text.size(); at += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const int mask = _mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('"')), _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\\'))));
    // Each bit of the mask stands for one byte, the lowest for the first, so the count of trailing
    // zeros is the offset of the first match. That count is undefined for 0, hence the test.
    if (mask != 0) return at + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  while (at < text.size() && text[at] != '"' && text[at] != '\\') ++at;
  return at;
}

// Appends the string that `rest` holds ("...", blanks around it); false with `problem`.
bool ReadQuoted(std::string_view rest, std::string& out, std::string& problem) {
  rest = Trimmed(rest);
  if (rest.size() < 2 || rest.front() != '"') {
    problem = "a string in double quotes was expected";
    return false;
  }
  // Most strings hold no escape: between the quotes is then the text as it is.
  const std::string_view inside = rest.substr(1, rest.size() - 2);
  // A last quote alone proves nothing: in "ab\" it is escaped. The backslash then sends the text
  // to the slow path, which finds the closing quote missing.
  if (rest.back() == '"' && QuoteOrBackslash(inside) == inside.size()) {
    out.append(inside.data(), inside.size());
    return true;
  }
  size_t at = 1;
  while (at < rest.size()) {
    size_t plain = at;
    while (plain < rest.size() && rest[plain] != '"' && rest[plain] != '\\') ++plain;
    // Text is appended as it is read, so after a failure `out` keeps the part in front of the
    // fault.
    out.append(rest.data() + at, plain - at);
    at = plain;
    if (at >= rest.size()) break;
    if (rest[at] == '"') {
      // The blanks at the end are already trimmed, so whatever stands behind the closing quote is
      // an error.
      if (at + 1 != rest.size()) {
        problem = "the line goes on behind the string's closing quote";
        return false;
      }
      return true;
    }
    ++at;
    if (at >= rest.size() || !Unescape(rest, at, out)) {
      problem = "an escape gettext does not know (a backslash itself is \\\\)";
      return false;
    }
  }
  problem = "the string has no closing quote";
  return false;
}

}  // namespace

// An empty keyword gives a continuation line, the quoted text alone. Bytes from 0x80 up pass
// unchanged, so UTF-8 stays readable.
void AppendPoLine(std::string& out, std::string_view keyword, std::string_view text) {
  if (!keyword.empty()) {
    out.append(keyword.data(), keyword.size());
    out += ' ';
  }
  out += '"';
  size_t at = 0;
  while (at < text.size()) {
    size_t plain = at;
    while (plain < text.size() && static_cast<unsigned char>(text[plain]) >= 0x20 && text[plain] != '"' &&
           text[plain] != '\\' && text[plain] != 0x7F) {
      ++plain;
    }
    out.append(text.data() + at, plain - at);
    if (plain == text.size()) break;
    const unsigned char c = static_cast<unsigned char>(text[plain]);
    static const char kLetters[] = "nt\\\"rabfv";
    static const char kValues[] = "\n\t\\\"\r\a\b\f\v";
    const char* found = c != 0 ? std::strchr(kValues, static_cast<char>(c)) : nullptr;
    out += '\\';
    if (found) {
      out += kLetters[found - kValues];
    } else {
      // Always three digits, so that a digit behind the byte is not read as part of it: byte 1
      // followed by "2" becomes \0012 and reads back as the same two characters.
      const char octal[] = {static_cast<char>('0' + (c >> 6)), static_cast<char>('0' + ((c >> 3) & 7)),
                            static_cast<char>('0' + (c & 7))};
      out.append(octal, 3);
    }
    at = plain + 1;
  }
  out += "\"\n";
}

// Finds a place from `at` on where the bytes can be split without cutting an entry, or their size
// if there is none. The search starts one byte early to see a line end just before `at`: in
// "a\n\nb" with `at` 2 it finds the one at 1, sees the empty line and returns 3. A line of spaces
// does not count as blank here.
size_t PoEntryBoundary(std::string_view bytes, size_t at) {
  if (at == 0) return 0;
  // A line begins behind a line end; the split is behind the next line that is blank.
  for (size_t end = bytes.find('\n', at - 1); end != std::string_view::npos; end = bytes.find('\n', end + 1)) {
    size_t next = end + 1;
    if (next < bytes.size() && bytes[next] == '\r') ++next;
    if (next < bytes.size() && bytes[next] == '\n') return next + 1;
  }
  return bytes.size();
}

uint32_t PoString::LineOf(size_t at) const {
  uint32_t line = pieces.empty() ? 0 : pieces[0].line;
  for (const Piece& piece : pieces) {
    if (piece.from > at) break;
    line = piece.line;
  }
  return line;
}

PoReader::PoReader(std::string_view bytes) : bytes_(bytes) {
  // Steps over the three bytes of a UTF-8 byte order mark, which would otherwise stick to the
  // first keyword.
  if (StartsWith(bytes_, "\xEF\xBB\xBF")) at_ = 3;
}

bool PoReader::TakeLine(std::string_view& line) {
  // A held line was counted when it was first taken, so line_ stays as it is.
  if (held_) {
    held_ = false;
    line = held_line_;
    return true;
  }
  if (at_ >= bytes_.size()) return false;
  const void* end = std::memchr(bytes_.data() + at_, '\n', bytes_.size() - at_);
  const size_t stop = end ? static_cast<size_t>(static_cast<const char*>(end) - bytes_.data()) : bytes_.size();
  line = bytes_.substr(at_, stop - at_);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // Without a last line feed this goes one past the size, which the test above takes as the end.
  at_ = stop + 1;
  ++line_;
  return true;
}

// Returns true because a problem is a result like an entry: Next passes it on and can be called
// again. The rest is skipped up to a blank line, including an entry that follows without one.
bool PoReader::Fail(PoProblem& problem, uint32_t line, std::string message) {
  problem.line = line;
  problem.message = std::move(message);
  SkipEntry();
  return true;
}

void PoReader::SkipEntry() {
  std::string_view line;
  while (TakeLine(line)) {
    if (Trimmed(line).empty()) return;
  }
}

// Returns false only when the input ends with no entry begun. After true, the caller must look at
// `problem` first, since the entry may be only partly filled.
bool PoReader::Next(PoEntry& entry, PoProblem& problem) {
  entry.line = 0;
  entry.fuzzy = false;
  entry.context.Clear();
  entry.id.Clear();
  entry.str.Clear();
  problem = PoProblem();
  PoString* last = nullptr;  // the string that a line in quotes goes on
  std::string_view line;
  // An entry in progress ends at a blank line, at the comment or keyword of the next one,
  // and at the end of the file.
  auto finished = [&]() {
    held_ = true;
    held_line_ = line;
    return true;
  };
  std::string message;
  while (TakeLine(line)) {
    const std::string_view text = Trimmed(line);
    // True as soon as msgstr has been read; quoted lines may still lengthen it.
    const bool complete = entry.str.given;
    if (text.empty()) {
      if (complete) return true;
      if (entry.id.given || entry.context.given) {
        // The blank line ends it already: nothing to skip.
        problem.line = entry.line;
        problem.message = "the entry has no msgstr";
        return true;
      }
      continue;
    }
    if (text[0] == '#') {
      if (complete) return finished();
      if (entry.id.given || entry.context.given) return Fail(problem, line_, "a comment inside an entry");
      if (StartsWith(text, "#~")) {
        // An obsolete entry, and what stood in front of it.
        entry.fuzzy = false;
        continue;
      }
      if (StartsWith(text, "#,")) {
        // Goes through the flags between commas: "#, c-format, fuzzy" gives " c-format" and "
        // fuzzy", which match only once trimmed.
        for (size_t at = 2; at < text.size();) {
          size_t end = text.find(',', at);
          if (end == std::string_view::npos) end = text.size();
          if (Trimmed(text.substr(at, end - at)) == "fuzzy") entry.fuzzy = true;
          at = end + 1;
        }
      }
      continue;
    }
    if (text[0] == '"') {
      if (!last) return Fail(problem, line_, "a string in quotes that no keyword begins");
      // Noted before the text grows, so that `from` is the offset at which this line's part
      // begins.
      last->pieces.push_back(PoString::Piece{last->text.size(), line_});
      if (!ReadQuoted(text, last->text, message)) return Fail(problem, line_, message);
      continue;
    }
    // A quote ends the keyword too, so msgid"text" is read without a blank between them.
    const size_t word_end = text.find_first_of(" \t\"");
    const std::string_view keyword = text.substr(0, word_end);
    const std::string_view rest = word_end == std::string_view::npos ? std::string_view() : text.substr(word_end);
    if (keyword == "msgid_plural" || StartsWith(keyword, "msgstr[")) {
      return Fail(problem, line_, "a plural entry: a text of the games has one form, and lingofix takes no plural entries");
    }
    PoString* target = keyword == "msgctxt" ? &entry.context
                       : keyword == "msgid" ? &entry.id
                       : keyword == "msgstr" ? &entry.str
                                             : nullptr;
    if (!target) return Fail(problem, line_, "\"" + std::string(keyword) + "\" is no keyword of a PO file");
    // msgctxt or msgid behind a finished msgstr starts the next entry even without a blank line. A
    // second msgstr falls through and is reported as out of place.
    if (complete && target != &entry.str) return finished();
    // Each keyword may come once, in the order msgctxt, msgid, msgstr, and msgctxt may be left
    // out.
    if (target->given || (target == &entry.context && entry.id.given) || (target == &entry.str && !entry.id.given)) {
      return Fail(problem, line_, target == &entry.str && !entry.id.given ? "msgstr without msgid"
                                                                          : "a keyword out of place in the entry");
    }
    if (entry.line == 0) entry.line = line_;
    target->given = true;
    target->pieces.push_back(PoString::Piece{0, line_});
    if (!ReadQuoted(rest, target->text, message)) return Fail(problem, line_, message);
    last = target;
  }
  // The last entry needs no blank line behind it.
  if (entry.str.given) return true;
  if (entry.id.given || entry.context.given) {
    problem.line = entry.line;
    problem.message = "the entry has no msgstr";
    return true;
  }
  return false;
}

std::string PoHeaderField(std::string_view header, std::string_view name) {
  for (size_t at = 0; at < header.size();) {
    size_t end = header.find('\n', at);
    if (end == std::string_view::npos) end = header.size();
    const std::string_view line = header.substr(at, end - at);
    // The colon must follow the name at once, so "Language" does not match "Language-Team: x". A
    // missing field and one without a value both give an empty string.
    if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 && line[name.size()] == ':') {
      return std::string(Trimmed(line.substr(name.size() + 1)));
    }
    at = end + 1;
  }
  return std::string();
}

}  // namespace lfx
