#include "run/list_warnings.h"

#include <algorithm>

#include "base/joined.h"
#include "gxt/game_limits.h"
#include "skr/entry_line.h"
#include "skr/list_bytes.h"
#include "system/side_work.h"

namespace lfx {
namespace {

// Where the key of `line` (split as `entry`) ends: FILE.TABLE.KEY is what a line sets.
std::string_view KeyFields(std::string_view line, const EntryLine& entry) {
  return line.substr(0, static_cast<size_t>(entry.key.data() + entry.key.size() - line.data()));
}

// Never 0, which marks a line without a key of its own.
uint64_t Hash(std::string_view fields) {
  uint64_t hash = 1469598103934665603ull;
  for (char c : fields) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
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
      look[i] = (entry.has_table && HasSmallLetters(entry.table)) || (entry.has_key && HasSmallLetters(entry.key)) ||
                (entry.has_key && entry.key.empty()) || FirstByteOutside(entry.text, is_vc ? 0xBB : 0xE0) >= 0 ||
                OddTildes(entry.text) || entry.text.size() > kBigMessageText;
      hashes[i] = entry.has_key ? Hash(KeyFields(text, entry)) : 0;
      for (char c : entry.text) high = high || static_cast<unsigned char>(c) >= 0x80;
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
// equal texts, the last written) are replaced by it, as a run applies them. Gives each line
// the index of the line that replaces it, plus 1, or 0.
std::vector<uint32_t> ReplacedBy(const LineViews& lines, size_t first, const std::vector<uint64_t>& hashes) {
  size_t slots = 16;
  while (slots < 2 * lines.size()) slots *= 2;
  std::vector<uint32_t> winner(slots, 0);  // a line's index, plus 1
  std::vector<uint32_t> replaced(lines.size(), 0);  // first: the slot of the line's key, plus 1
  bool any = false;
  for (size_t i = first; i < lines.size(); ++i) {
    if (hashes[i] == 0) continue;
    const std::string_view fields = KeyFields(lines[i], SplitEntryLine(lines[i]));
    size_t slot = static_cast<size_t>(hashes[i]) & (slots - 1);
    for (; winner[slot] != 0; slot = (slot + 1) & (slots - 1)) {
      const std::string_view held = lines[winner[slot] - 1];
      if (hashes[winner[slot] - 1] == hashes[i] && KeyFields(held, SplitEntryLine(held)) == fields) break;
    }
    if (winner[slot] == 0) {
      winner[slot] = static_cast<uint32_t>(i + 1);
      continue;
    }
    const size_t held = winner[slot] - 1;
    const bool wins = SplitEntryLine(lines[i]).text >= SplitEntryLine(lines[held]).text;
    replaced[wins ? held : i] = static_cast<uint32_t>(slot + 1);
    if (wins) winner[slot] = static_cast<uint32_t>(i + 1);
    any = true;
  }
  if (!any) return {};
  for (uint32_t& at : replaced) at = at != 0 ? winner[at - 1] : 0;
  return replaced;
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
  const std::vector<uint32_t> replaced = ReplacedBy(lines, first, hashes);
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
