/*
 * Converts glyph codes to UTF-8 for people and reads UTF-8 back into codes, with a GlyphTable for
 * both directions. ReadDumpedText takes one text field back to units, and DumpedColumnOf walks the
 * same field by the same steps to find where a unit stands, so the two must change together.
 * Utf8ListToGlyphs converts a whole list and counts lines as well. Reading stops at the first
 * problem, which comes back as a Utf8Result with its place and message.
 */
#include "text/glyph_text.h"

#include "text/utf8.h"

namespace lfx {
namespace {

// The unit of "\uXXXX" at bytes[at]; empty, or what is wrong with the backslash.
std::string ReadEscape(std::string_view bytes, size_t at, char16_t& unit) {
  // substr cuts at the end of the text, so fewer than six characters here mean an escape that is
  // cut short.
  const std::string seen(bytes.substr(at, 6));
  // Has to precede the look at the next byte, which does not exist behind a final backslash.
  if (at + 1 == bytes.size()) return "the text ends in a backslash; write a backslash itself as \\u005C";
  if (bytes[at + 1] != 'u') {
    return "a backslash begins \\uXXXX, and \"" + seen.substr(0, 2) + "\" is none; write a backslash itself as \\u005C";
  }
  if (seen.size() < 6) return "\"" + seen + "\" is cut short: \\u takes four hexadecimal digits";
  int value = 0;
  for (size_t k = 2; k < 6; ++k) {
    const int digit = HexDigit(seen[k]);
    if (digit < 0) return "\"" + seen + "\" is not \\u with four hexadecimal digits";
    value = value * 16 + digit;
  }
  unit = static_cast<char16_t>(value);
  return std::string();
}

Utf8Result Failure(int line, int column, std::string message) {
  Utf8Result result;
  result.ok = false;
  result.line = line;
  result.column = column;
  result.message = std::move(message);
  return result;
}

std::string InvalidUtf8(unsigned char byte) {
  return "invalid UTF-8: the byte " + CodeName(byte) + " begins no character";
}

std::string Quoted(char32_t character) {
  std::string text = "\"";
  AppendUtf8(character, text);
  return text + "\" (" + CodePointName(character) + ")";
}

std::string NoGlyph(char32_t character, const GlyphTable& glyphs) {
  return Quoted(character) + " has no glyph in " + glyphs.name();
}

}  // namespace

std::string GlyphsToUtf8(const TextSpan& text, const GlyphTable& glyphs) {
  std::string out;
  out.reserve(text.size());
  for (uint32_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    char32_t character;
    // Vice city's "¡" stands at ASCII's "^": the table goes first.
    if (glyphs.CharacterOf(unit, character)) {
      AppendUtf8(character, out);
    } else {
      AppendDumpedUnit(unit, out);
    }
  }
  return out;
}

Utf8Result ReadDumpedText(std::string_view field, const GlyphTable* glyphs, int first_column, Text& text) {
  text.clear();
  int column = first_column;
  for (size_t at = 0; at < field.size(); ++column) {
    const unsigned char byte = static_cast<unsigned char>(field[at]);
    if (byte == '\\') {
      char16_t unit;
      std::string problem = ReadEscape(field, at, unit);
      if (!problem.empty()) return Failure(1, column, std::move(problem));
      text += unit;
      at += 6;
      // An escape is six characters wide; the loop's own step adds the sixth.
      column += 5;
    } else if (byte < 0x80 || !glyphs) {
      // An ASCII sign whose code the font draws as another ("^" is "¡" in vice city) has no
      // glyph of its own.
      char32_t drawn;
      if (glyphs && glyphs->CharacterOf(byte, drawn)) return Failure(1, column, NoGlyph(byte, *glyphs));
      text += static_cast<char16_t>(byte);
      ++at;
    } else {
      char32_t character;
      char16_t code;
      // NextUtf8 moves `at` itself, so one column may cover several bytes: "é" is two bytes and
      // becomes the one unit 0x9E in the European tables.
      if (!NextUtf8(field, at, character)) return Failure(1, column, InvalidUtf8(byte));
      if (!glyphs->CodeOf(character, code)) return Failure(1, column, NoGlyph(character, *glyphs));
      text += code;
    }
  }
  return Utf8Result();
}

int DumpedColumnOf(std::string_view field, const GlyphTable* glyphs, int first_column, size_t unit) {
  int column = first_column;
  for (size_t at = 0, units = 0; at < field.size() && units < unit; ++units) {
    const unsigned char byte = static_cast<unsigned char>(field[at]);
    char32_t character;
    if (byte == '\\') {
      at += 6;
      column += 6;
      continue;
    }
    // NextUtf8 moves `at` when it succeeds; in the other cases the step of one byte keeps the loop
    // going.
    if (byte < 0x80 || !glyphs || !NextUtf8(field, at, character)) ++at;
    ++column;
  }
  return column;
}

Utf8Result Utf8ListToGlyphs(std::string_view utf8, const GlyphTable& glyphs, std::string& list) {
  list.clear();
  list.reserve(utf8.size());
  size_t at = utf8.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  int line = 1, column = 1;
  while (at < utf8.size()) {
    const unsigned char byte = static_cast<unsigned char>(utf8[at]);
    if (byte < 0x80) {
      if (EndsLine(utf8, at)) {
        ++line;
        // The step below makes it 1 for the first character of the next line. In CR LF only the LF
        // gets here.
        column = 0;
      }
      list += static_cast<char>(byte);
      ++at;
      ++column;
      continue;
    }
    char32_t character;
    char16_t code;
    if (!NextUtf8(utf8, at, character)) return Failure(line, column, InvalidUtf8(byte));
    if (!glyphs.CodeOf(character, code)) return Failure(line, column, NoGlyph(character, glyphs));
    // A table from a file may have codes up to 0xFFFF, and the cast below would cut them to their
    // low byte.
    if (code > 0xFF) {
      return Failure(line, column, Quoted(character) + " has the code " + CodeName(code) + " in " + glyphs.name() +
                                       ", but a list holds codes of one byte");
    }
    list += static_cast<char>(code);
    ++column;
  }
  return Utf8Result();
}

bool TakeGlyphOption(std::string_view argument, GlyphOptions& options) {
  if (argument == "--utf8") {
    options.utf8 = true;
    return true;
  }
  if (argument.compare(0, 9, "--glyphs=") != 0) return false;
  // An empty name is taken too; own_table tells it from an option that was not given. A later
  // --glyphs= replaces an earlier one.
  options.glyphs_file = std::string(argument.substr(9));
  options.own_table = true;
  options.utf8 = true;
  return true;
}

}  // namespace lfx
