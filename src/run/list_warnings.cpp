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
  return Joined({"the ", what, " ", name, " is not in capitals: the games compare names byte by byte and look up ",
                 capitals, ", never ", name, " (write ", capitals, ")"});
}

// The games cut the text of a big message (the large one mid-screen) to this many.
constexpr size_t kBigMessageText = 128;

void TextWarnings(std::string_view text, bool is_vc, std::vector<ListWarning>& out) {
  const int outside = FirstByteOutside(text, is_vc ? 0xBB : 0xE0);
  if (outside >= 0) out.push_back({0, true, UndrawnByteWarning(static_cast<unsigned char>(outside), is_vc)});
  if (std::count(text.begin(), text.end(), '~') % 2 != 0) {
    out.push_back({0, false, "the text has an odd number of ~: the games read a ~ token up to the next ~, past the "
                             "end of this text"});
  }
  if (text.size() > kMaxShownText) {
    out.push_back({0, false, Joined({"the text has ", std::to_string(text.size()), " characters; the games show at most 255"})});
  } else if (text.size() > kBigMessageText) {
    out.push_back({0, false, Joined({"the text has ", std::to_string(text.size()),
                                     " characters; shown as a big message (mid-screen), the games cut it at 128"})});
  }
}

std::string ReplacedWarning(uint32_t last_line) {
  return Joined({"replaced by line ", std::to_string(last_line), ", whose text sorts last"});
}

std::string WarningLine(const std::string& list_path, const ListWarning& warning) {
  return Joined({list_path, ":", std::to_string(warning.line), ": warning: ", warning.text});
}

namespace {

// Where the key of `line` (split as `entry`) ends: FILE.TABLE.KEY is what a line sets.
size_t KeyEnd(std::string_view line, const EntryLine& entry) {
  return static_cast<size_t>(entry.key.data() + entry.key.size() - line.data());
}

// The warnings of one stretch of a list's lines as written, each line on its own fields.
class WarningStretch : public SideTask {
 public:
  void Run() override {
    for (size_t i = begin; i < end; ++i) {
      const EntryLine entry = SplitEntryLine(lines[i]);
      const uint32_t line = static_cast<uint32_t>(i + 1);
      if (entry.has_table && HasSmallLetters(entry.table)) {
        found.push_back({line, true, NotCapitalsWarning("table name", entry.table)});
      }
      if (entry.has_key && HasSmallLetters(entry.key)) found.push_back({line, false, NotCapitalsWarning("key", entry.key)});
      const size_t before = found.size();
      TextWarnings(entry.text, is_vc, found);
      for (size_t k = before; k < found.size(); ++k) found[k].line = line;
      if (entry.has_key && entry.key.empty()) found.push_back({line, false, "the key is empty: the game never looks it up"});
      for (char c : entry.text) high = high || static_cast<unsigned char>(c) >= 0x80;
      // The key a line sets, for the lines that set it again.
      hashes[i - begin] = entry.has_key ? Hash(lines[i].substr(0, KeyEnd(lines[i], entry))) : 0;
    }
  }
  // Never 0, which marks a line without a key of its own.
  static uint64_t Hash(std::string_view fields) {
    uint64_t hash = 1469598103934665603ull;
    for (char c : fields) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash | 1;
  }
  const std::string_view* lines = nullptr;
  size_t begin = 0, end = 0;
  bool is_vc = false;
  std::vector<ListWarning> found;
  std::vector<uint64_t> hashes;
  bool high = false;  // a text holds a byte above 0x7F
};

// The text of an entry line behind its key's "=".
std::string_view TextOf(std::string_view line) { return SplitEntryLine(line).text; }

// Lines that name the same file, table and key: all but the one whose text sorts last (of
// equal texts, the last written) are replaced by it, as a run applies them.
void FindReplaced(const LineViews& lines, size_t first, const std::vector<WarningStretch>& stretches,
                  std::vector<ListWarning>& out) {
  const size_t count = lines.size() - first;
  size_t slots = 16;
  while (slots < 2 * count) slots *= 2;
  std::vector<uint32_t> winner(slots, 0);  // a line's index among the entries, plus 1
  std::vector<std::pair<uint32_t, uint32_t>> losers;  // a line and its key's slot
  const auto fields = [&](size_t i) {
    const std::string_view line = lines[first + i];
    return line.substr(0, KeyEnd(line, SplitEntryLine(line)));
  };
  for (const WarningStretch& stretch : stretches) {
    for (size_t k = 0; k < stretch.hashes.size(); ++k) {
      const uint64_t hash = stretch.hashes[k];
      if (hash == 0) continue;
      const size_t i = stretch.begin - first + k;
      size_t slot = static_cast<size_t>(hash) & (slots - 1);
      while (winner[slot] != 0 && fields(winner[slot] - 1) != fields(i)) slot = (slot + 1) & (slots - 1);
      if (winner[slot] == 0) {
        winner[slot] = static_cast<uint32_t>(i + 1);
        continue;
      }
      const size_t held = winner[slot] - 1;
      const bool wins = TextOf(lines[first + i]) >= TextOf(lines[first + held]);
      losers.emplace_back(static_cast<uint32_t>(wins ? held : i), static_cast<uint32_t>(slot));
      if (wins) winner[slot] = static_cast<uint32_t>(i + 1);
    }
  }
  for (const auto& loser : losers) {
    out.push_back({static_cast<uint32_t>(first + loser.first + 1), false,
                   ReplacedWarning(static_cast<uint32_t>(first + winner[loser.second]))});
  }
}

}  // namespace

std::vector<ListWarning> LoadedListWarnings(const PatchList& loaded, SideWork* side, const std::string& list_path) {
  const LineViews lines = loaded.Views();
  if (lines.size() < 2) return {};
  const bool is_vc = lines[1] == "VC";
  // The option lines a run takes, directly behind the header.
  size_t first = 2;
  for (int pass = 0; pass < 3 && first < lines.size(); ++pass) {
    for (const char* key : {"ASK=", "QUIET=", "PATH="}) {
      if (lines[first].compare(0, std::strlen(key), key) == 0) {
        ++first;
        break;
      }
    }
  }
  const size_t count = lines.size() - first;
  const size_t parts = count >= static_cast<size_t>(side ? side->LinesWorthATask() : 1 << 16) ? 1 + static_cast<size_t>(HelpersOf(side)) : 1;
  std::vector<WarningStretch> stretches(parts);
  for (size_t p = 0; p < parts; ++p) {
    WarningStretch& stretch = stretches[p];
    stretch.lines = lines.begin();
    stretch.begin = first + count * p / parts;
    stretch.end = first + count * (p + 1) / parts;
    stretch.is_vc = is_vc;
    stretch.hashes.resize(stretch.end - stretch.begin);
  }
  RunTogether(side, stretches);

  std::vector<ListWarning> warnings;
  bool high = false;
  for (WarningStretch& stretch : stretches) high = high || stretch.high;
  if (high) {
    // The list's text is its lines' text, from the first line on.
    const std::string_view all = *loaded.TextBytes();
    std::string_view text = all.substr(static_cast<size_t>(lines[0].data() - all.data()));
    text = text.substr(0, static_cast<size_t>(std::find(text.begin(), text.end(), '\0') - text.begin()));
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.remove_prefix(3);
    if (const char* sequence = FirstUtf8Sequence(text)) {
      const auto after = std::upper_bound(lines.begin(), lines.end(), sequence,
                                          [](const char* p, std::string_view line) { return p < line.data(); });
      warnings.push_back({static_cast<uint32_t>(after - lines.begin()), true, Utf8LookWarning(sequence, list_path, is_vc)});
    }
  }
  for (WarningStretch& stretch : stretches) {
    for (ListWarning& warning : stretch.found) warnings.push_back(std::move(warning));
  }
  FindReplaced(lines, first, stretches, warnings);
  // In line order; the look of the whole list first on its line, as the check gives it.
  std::stable_sort(warnings.begin(), warnings.end(), [](const ListWarning& a, const ListWarning& b) { return a.line < b.line; });
  return warnings;
}

void WarnOfList(Context& context, const PatchList& loaded) {
  const std::string& name = context.state.ListName;
  if (name.empty()) return;
  for (const ListWarning& warning : LoadedListWarnings(loaded, context.services.side_work, name)) {
    context.ui().LogWarning(WarningLine(name, warning));
  }
}

}  // namespace lfx
