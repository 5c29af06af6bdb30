#include "run/list_warnings.h"

#include <algorithm>
#include <cstring>

#include "base/hex_code.h"
#include "base/joined.h"
#include "gxt/game_limits.h"
#include "skr/entry_line.h"
#include "skr/list_bytes.h"
#include "skr/utf8_hint.h"
#include "store/byte_order.h"
#include "system/side_work.h"

namespace lfx {

std::string Utf8LookWarning(const char* sequence, const std::string& list_path, bool is_vc) {
  const unsigned char lead = static_cast<unsigned char>(*sequence);
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  std::string bytes;
  for (size_t i = 0; i < length; ++i) {
    bytes += Joined({i ? " " : "", HexCode(static_cast<unsigned char>(sequence[i]), 2)});
  }
  return Joined({"the list looks UTF-8 encoded (", bytes,
                 " here is one character): the games read each byte as a glyph code; lists are 8-bit text: convert "
                 "the list with ",
                 FromUtf8Command(list_path, is_vc)});
}

std::string UndrawnByteWarning(unsigned char byte, bool is_vc) {
  return Joined({"character ", HexCode(byte, 2), " is not drawn by ", is_vc ? "gta vice city" : "gta 3",
                 "'s fonts (0x20 to ", is_vc ? "0xBB" : "0xE0", "); lists carry the games' glyph codes, not Latin-1"});
}

bool OddTildes(std::string_view text) { return std::count(text.begin(), text.end(), '~') % 2 != 0; }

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

void TextWarnings(std::string_view text, bool is_vc, uint32_t line, WarningSink& sink) {
  const int outside = FirstByteOutside(text, is_vc ? 0xBB : 0xE0);
  if (outside >= 0) sink.Warn(line, true, UndrawnByteWarning(static_cast<unsigned char>(outside), is_vc));
  if (OddTildes(text)) {
    sink.Warn(line, false, "the text has an odd number of ~: the games read a ~ token up to the next ~, past the end "
                           "of this text");
  }
  const std::string size = std::to_string(text.size());
  if (text.size() > kMaxShownText) {
    sink.Warn(line, false, Joined({"the text has ", size, " characters; the games show at most 255"}));
  } else if (text.size() > kBigMessageText) {
    sink.Warn(line, false, Joined({"the text has ", size, " characters; shown as a big message (mid-screen), the games "
                                   "cut it at 128"}));
  }
}

std::string WarningLine(const std::string& list_path, uint32_t line, const std::string& text) {
  return Joined({list_path, ":", std::to_string(line), ": warning: ", text});
}

// The line of `at`, from 1: the last line that begins at or before it.
uint32_t LineOf(const LineViews& lines, const char* at) {
  uint32_t line = 0;
  while (line < lines.size() && lines[line].data() <= at) ++line;
  return line;
}

const char* Utf8Look(const PatchList& loaded) {
  // The text from the first line to the end of the last, which a zero byte may end early. A
  // list that begins with a byte order mark never gets here: its version line is refused.
  const LineViews lines = loaded.Views();
  const std::string_view last = lines[lines.size() - 1];
  return FirstUtf8Sequence(std::string_view(lines[0].data(), static_cast<size_t>(last.data() + last.size() - lines[0].data())));
}

bool IsOptionLine(std::string_view line) {
  for (const char* key : {"ASK=", "QUIET=", "PATH="}) {
    if (line.compare(0, std::char_traits<char>::length(key), key) == 0) return true;
  }
  return false;
}

size_t FirstEntryLine(const LineViews& lines) {
  size_t first = 2;
  while (first < lines.size() && first < 5 && IsOptionLine(lines[first])) ++first;
  return first;
}

void WrongTextWarnings(const PatchList& loaded, const std::string& list_path, WarningSink& sink) {
  const LineViews lines = loaded.Views();
  if (lines.size() < 2) return;
  const bool is_vc = lines[1] == "VC";
  (void)list_path;
  const size_t first = FirstEntryLine(lines);
  for (size_t i = first; i < lines.size(); ++i) {
    const uint32_t line = static_cast<uint32_t>(i + 1);
    const EntryLine entry = SplitEntryLine(lines[i]);
    if (entry.has_table && HasSmallLetters(entry.table)) sink.Warn(line, true, NotCapitalsWarning("table name", entry.table));
    const int outside = FirstByteOutside(entry.text, is_vc ? 0xBB : 0xE0);
    if (outside >= 0) sink.Warn(line, true, UndrawnByteWarning(static_cast<unsigned char>(outside), is_vc));
  }
}

void FindListWarnings(const Services& services, const PatchList& loaded, const std::string& list_path, WarningSink& sink) {
  if (loaded.Count() < 2) return;
  if (services.list_warnings != nullptr) {
    services.list_warnings(loaded, services.side_work, list_path, sink);
  } else {
    WrongTextWarnings(loaded, list_path, sink);
  }
}

void WarningLines::Warn(uint32_t line, bool wrong_text, const std::string& text) {
  const std::string said = WarningLine(list_path_, line, text);
  lines += said;
  lines += '\n';
  if (wrong_text && first_wrong.empty()) first_wrong = said;
}

void LogListWarnings(Context& context, const PatchList& loaded, const std::string& list_path, WarningLines& found) {
  FindListWarnings(context.services, loaded, list_path, found);
  if (!found.lines.empty()) context.ui().LogWarnings(found.lines);
}

void WarnOfList(Context& context, const PatchList& loaded) {
  WarningLines found(context.state.ListName);
  if (!context.state.ListName.empty()) LogListWarnings(context, loaded, context.state.ListName, found);
}

}  // namespace lfx
