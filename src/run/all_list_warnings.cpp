#include "run/list_warnings.h"

#include <algorithm>
#include <cstring>

#include "base/hex_code.h"
#include "base/joined.h"
#include "gxt/game_limits.h"
#include "skr/entry_line.h"
#include "skr/list_bytes.h"
#include "skr/utf8_hint.h"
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


bool OddTildes(std::string_view text) { return std::count(text.begin(), text.end(), '~') % 2 != 0; }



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


namespace {

// Where the key of `line` (split as `entry`) ends: FILE.TABLE.KEY is what a line sets.
std::string_view KeyFields(std::string_view line, const EntryLine& entry) {
  return line.substr(0, static_cast<size_t>(entry.key.data() + entry.key.size() - line.data()));
}

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;

// What a text's bytes ask for a closer look at, found eight at a time: a byte below 0x20 or
// above 0x7F (`high` gets whether there is one above), or a "~".
bool TextNeedsALook(std::string_view text, bool& high) {
  uint64_t odd = 0;
  size_t i = 0;
  for (uint64_t word; i + 8 <= text.size(); i += 8) {
    std::memcpy(&word, text.data() + i, 8);
    const uint64_t tilde = word ^ (kOnes * '~');
    odd |= (((word - kOnes * 0x20) & ~word) | word | ((tilde - kOnes) & ~tilde)) & kHighs;
  }
  for (; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    odd |= c < 0x20 || c >= 0x80 || c == '~';
  }
  if (odd == 0) return false;
  for (char c : text) high = high || static_cast<unsigned char>(c) >= 0x80;
  return true;
}

// Never 0, which marks a line without a key of its own; eight bytes a step.
uint64_t Hash(std::string_view fields) {
  uint64_t hash = 0x9E3779B97F4A7C15ull ^ fields.size();
  size_t i = 0;
  for (uint64_t word; i < fields.size(); i += 8) {
    word = 0;
    std::memcpy(&word, fields.data() + i, std::min<size_t>(8, fields.size() - i));
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 32;
  }
  return hash | 1;
}

// One stretch of a list's entry lines, each on its own fields: which lines have something to
// warn of (worded later, for the few that have), and what key each line sets.
class WarningStretch : public SideTask {
 public:
  void Run() override {
    for (size_t i = begin; i < end; ++i) {
      const std::string_view text = lines[i];
      const EntryLine entry = SplitEntryLine(text);
      // Only the few lines marked here are worded, by the walk in order.
      look[i] = (entry.has_table && HasSmallLetters(entry.table)) || (entry.has_key && HasSmallLetters(entry.key)) ||
                (entry.has_key && entry.key.empty()) || entry.text.size() > kBigMessageText ||
                TextNeedsALook(entry.text, high);
      hashes[i] = entry.has_key ? Hash(KeyFields(text, entry)) : 0;
    }
  }
  const std::string_view* lines = nullptr;
  size_t begin = 0, end = 0;
  bool is_vc = false;
  uint8_t* look = nullptr;
  uint64_t* hashes = nullptr;
  bool high = false;  // a text holds a byte above 0x7F
};

// Lines that name the same file, table and key: all but the one whose text sorts last (of
// equal texts, the last written) are replaced by it, as a run applies them. One part of the
// keys, those whose hash falls in part `part` of `parts`, each part on a helper of its own; writes
// `replaced` (the index of the line that replaces each line, plus 1, or 0) for its lines.
class ReplacedPart : public SideTask {
 public:
  void Run() override {
    const size_t count = lines.size() - first;
    size_t slots = 16;
    while (slots < 2 * count / parts + 16) slots *= 2;
    // A slot holds a line's index plus 1 (0: free) and the high half of its key's hash, so
    // that most looks at a slot need neither the hashes nor the lines.
    struct Slot {
      uint32_t line;
      uint32_t tag;
    };
    std::vector<Slot> table(slots, Slot{0, 0});
    std::vector<std::pair<uint32_t, uint32_t>> losers;  // a line and its key's slot
    for (size_t i = first; i < lines.size(); ++i) {
      const uint64_t hash = hashes[i];
      // The part by the hash's lowest byte but its marking bit, without a division.
      if (hash == 0 || ((hash & 0xFF) * parts >> 8) != part) continue;
      const uint32_t tag = static_cast<uint32_t>(hash >> 32);
      size_t slot = static_cast<size_t>(hash >> 8) & (slots - 1);
      std::string_view fields;
      for (; table[slot].line != 0; slot = (slot + 1) & (slots - 1)) {
        if (table[slot].tag != tag) continue;
        const std::string_view held = lines[table[slot].line - 1];
        if (fields.empty()) fields = KeyFields(lines[i], SplitEntryLine(lines[i]));
        if (KeyFields(held, SplitEntryLine(held)) == fields) break;
      }
      if (table[slot].line == 0) {
        table[slot] = Slot{static_cast<uint32_t>(i + 1), tag};
        continue;
      }
      const size_t held = table[slot].line - 1;
      const bool wins = SplitEntryLine(lines[i]).text >= SplitEntryLine(lines[held]).text;
      losers.emplace_back(static_cast<uint32_t>(wins ? held : i), static_cast<uint32_t>(slot));
      if (wins) table[slot].line = static_cast<uint32_t>(i + 1);
    }
    for (const auto& loser : losers) replaced[loser.first] = table[loser.second].line;
    any = !losers.empty();
  }
  LineViews lines{nullptr, 0};
  size_t first = 0;
  const uint64_t* hashes = nullptr;
  uint32_t* replaced = nullptr;
  size_t part = 0, parts = 1;
  bool any = false;
};

std::vector<uint32_t> ReplacedBy(SideWork* side, const LineViews& lines, size_t first, const std::vector<uint64_t>& hashes) {
  std::vector<uint32_t> replaced(lines.size(), 0);
  const size_t parts = HelpersOf(side) > 0 && lines.size() - first >= static_cast<size_t>(side->LinesWorthATask())
                           ? 1 + static_cast<size_t>(HelpersOf(side))
                           : 1;
  std::vector<ReplacedPart> tasks(parts);
  for (size_t p = 0; p < parts; ++p) {
    tasks[p].lines = lines;
    tasks[p].first = first;
    tasks[p].hashes = hashes.data();
    tasks[p].replaced = replaced.data();
    tasks[p].part = p;
    tasks[p].parts = parts;
  }
  RunTogether(side, tasks);
  for (const ReplacedPart& task : tasks) {
    if (task.any) return replaced;
  }
  return {};
}

}  // namespace

void ListWarnings(const PatchList& loaded, SideWork* side, const std::string& list_path, WarningSink& sink) {
  const LineViews lines = loaded.Views();
  if (lines.size() < 2) return;
  const bool is_vc = lines[1] == "VC";
  const size_t first = FirstEntryLine(lines);
  std::vector<uint8_t> look(lines.size(), 0);
  std::vector<uint64_t> hashes(lines.size(), 0);
  WarningStretch all_lines;
  all_lines.lines = lines.begin();
  all_lines.begin = first;
  all_lines.end = lines.size();
  all_lines.is_vc = is_vc;
  all_lines.look = look.data();
  all_lines.hashes = hashes.data();
  bool high = false;
  const size_t count = lines.size() - first;
  if (HelpersOf(side) > 0 && count >= static_cast<size_t>(side->LinesWorthATask())) {
    // A long list is looked at in stretches on the helpers.
    const size_t parts = 1 + static_cast<size_t>(HelpersOf(side));
    std::vector<WarningStretch> stretches(parts, all_lines);
    for (size_t p = 0; p < parts; ++p) {
      stretches[p].begin = first + count * p / parts;
      stretches[p].end = first + count * (p + 1) / parts;
    }
    RunTogether(side, stretches);
    for (const WarningStretch& stretch : stretches) high = high || stretch.high;
  } else {
    all_lines.Run();
    high = all_lines.high;
  }

  // Only a list with a byte above 0x7F can look UTF-8.
  const char* const sequence = high ? Utf8Look(loaded) : nullptr;
  uint32_t utf8_line = sequence ? LineOf(lines, sequence) : 0;
  if (utf8_line != 0 && utf8_line <= first) {
    sink.Warn(static_cast<uint32_t>(utf8_line), true, Utf8LookWarning(sequence, list_path, is_vc));
    utf8_line = 0;
  }
  const std::vector<uint32_t> replaced = ReplacedBy(side, lines, first, hashes);
  for (size_t i = first; i < lines.size(); ++i) {
    const uint32_t line = static_cast<uint32_t>(i + 1);
    if (line == utf8_line) sink.Warn(line, true, Utf8LookWarning(sequence, list_path, is_vc));
    if (look[i]) {
      const EntryLine entry = SplitEntryLine(lines[i]);
      if (entry.has_table && HasSmallLetters(entry.table)) sink.Warn(line, true, NotCapitalsWarning("table name", entry.table));
      if (entry.has_key && HasSmallLetters(entry.key)) sink.Warn(line, false, NotCapitalsWarning("key", entry.key));
      TextWarnings(entry.text, is_vc, line, sink);
      if (entry.has_key && entry.key.empty()) sink.Warn(line, false, "the key is empty: the game never looks it up");
    }
    if (!replaced.empty() && replaced[i] != 0) {
      sink.Warn(line, false, Joined({"replaced by line ", std::to_string(replaced[i]), ", whose text sorts last"}));
    }
  }
}

}  // namespace lfx
