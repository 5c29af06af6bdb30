/*
 * Warns of entry lines that the games would not match or draw as written: table names with small
 * letters, and text bytes outside the fonts' range. The list's second line decides which game's
 * range applies, and each finding goes to the sink with its line number.
 */
#include "run/list_warnings.h"

#include "base/hex_code.h"
#include "base/joined.h"
#include "skr/entry_line.h"
#include "skr/list_bytes.h"

namespace lfx {

std::string UndrawnByteWarning(unsigned char byte, bool is_vc) {
  return Joined({"character ", HexCode(byte, 2), " is not drawn by ", is_vc ? "gta vice city" : "gta 3",
                 "'s fonts (0x20 to ", is_vc ? "0xBB" : "0xE0", "); lists carry the games' glyph codes, not Latin-1"});
}

bool HasSmallLetters(std::string_view name) {
  for (char c : name) {
    if (c >= 'a' && c <= 'z') return true;
  }
  return false;
}

std::string NotCapitalsWarning(const char* what, std::string_view name) {
  std::string capitals(name);
  for (char& c : capitals) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return Joined({"the ", what, " ", name, " is not in capitals, and the games compare names byte by byte: write ",
                 capitals});
}

void WrongTextWarnings(const PatchList& loaded, SideWork* side, const std::string& list_path, WarningSink& sink) {
  (void)side;
  const LineViews lines = loaded.Views();
  if (lines.size() < 2) return;
  const bool is_vc = lines[1] == "VC";
  (void)list_path;
  const size_t first = FirstEntryLine(lines);
  for (size_t i = first; i < lines.size(); ++i) {
    const uint32_t line = static_cast<uint32_t>(i + 1);
    const EntryLine entry = SplitEntryLine(lines[i]);
    // A line that leaves its table out has none to check, so a carried name is not warned of
    // again.
    if (entry.has_table && HasSmallLetters(entry.table)) sink.Warn(line, true, NotCapitalsWarning("table name", entry.table));
    // Byte 0xC4 passes for gta 3 but not for VC. Only the first such byte comes back, so a line
    // gets at most one warning about its text.
    const int outside = FirstByteOutside(entry.text, is_vc ? 0xBB : 0xE0);
    if (outside >= 0) sink.Warn(line, true, UndrawnByteWarning(static_cast<unsigned char>(outside), is_vc));
  }
}

}  // namespace lfx
