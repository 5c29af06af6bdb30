#include "author/keyed_scan.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "base/ascii_case.h"
#include "base/joined.h"
#include "run/list_check.h"
#include "run/list_warnings.h"
#include "skr/entry_line.h"
#include "store/byte_order.h"
#include "store/first_match_index.h"

namespace lfx {

namespace {

// The lines of one file and table as their lines write them ("american.MAIN."), and the
// least of them in the run's order: the least bytes, the first written of lines alike.
struct Group {
  std::string_view prefix;
  std::string_view least;
  uint32_t least_at = 0;  // its index among the entry lines
  uint32_t lines = 0;
};

Group GroupOf(std::string_view prefix) {
  Group group;
  group.prefix = prefix;
  return group;
}

// Whether line a at `a_at` comes before line b at `b_at` in the run's order.
bool RunsBefore(std::string_view a, uint32_t a_at, std::string_view b, uint32_t b_at) {
  const int order = a.compare(b);
  return order != 0 ? order < 0 : a_at < b_at;
}

void TakeLeast(Group& group, std::string_view line, uint32_t at) {
  if (group.lines == 0 || RunsBefore(line, at, group.least, group.least_at)) {
    group.least = line;
    group.least_at = at;
  }
}

bool HoldsHighByte(std::string_view line) {
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  uint64_t any = 0;
  size_t i = 0;
  for (uint64_t word; i + 8 <= line.size(); i += 8) {
    std::memcpy(&word, line.data() + i, 8);
    any |= word;
  }
  for (; i < line.size(); ++i) any |= static_cast<unsigned char>(line[i]);
  return (any & kHighs) != 0;
}

// A finding of a stretch: its line, an error or a warning, and its text.
struct Found {
  uint32_t line;
  bool error;
  std::string text;
};

// A key of a stretch: its eight bytes, its group in the stretch, its line's index.
struct StretchKey {
  uint64_t key;
  uint32_t group;
  uint32_t at;
};

}  // namespace

// One stretch of the entry lines as written, each line on its own fields, as the walk in
// order looks at an accepted line: what it finds in the order it finds it, and the keys.
class KeyedScan::Stretch : public SideTask {
 public:
  void Run() override {
    struct Said : WarningSink {
      explicit Said(Stretch& stretch) : stretch(stretch) {}
      void Warn(uint32_t line, bool, const std::string& text) override { stretch.Warning(line, text); }
      Stretch& stretch;
    } said(*this);
    FirstMatchIndex index;
    auto prefix_of = [this](int g) { return groups[static_cast<size_t>(g)].prefix; };
    size_t last = 0;
    std::string_view file;
    bool plain = false;
    keys.reserve(end - begin);
    // The lines lie in the list in order: its pages go back behind the stretch, and only the
    // few lines looked at again later come back.
    PagesBehind passed(*list, read_from, read_to);
    for (size_t i = begin; i < end; ++i) {
      const std::string_view line = entries[i];
      passed.Passed(line.data());
      const EntryLine entry = SplitEntryLine(line);
      if (!entry.has_key) return;
      const uint32_t at = first_number + static_cast<uint32_t>(i);
      high = high || HoldsHighByte(line);
      OptionLookWarnings(line, at, said);
      if (i == begin || entry.file != file) {
        file = entry.file;
        plain = IsPlainFileName(file);
      }
      CarriedFields fields;
      fields.Take(entry);
      const std::string problem = EntryLineProblem(fields, is_vc, plain);
      if (!problem.empty()) {
        found.push_back(Found{at, true, problem});
        continue;
      }
      if (HasSmallLetters(entry.table)) Warning(at, NotCapitalsWarning("table name", entry.table));
      if (HasSmallLetters(entry.key)) Warning(at, NotCapitalsWarning("key", entry.key));
      TextWarnings(entry.text, is_vc, at, said);
      if (entry.key.empty()) Warning(at, "the key is empty: the game never looks it up");

      if (texts != nullptr) {
        texts[i].at = static_cast<uint32_t>(entry.text.data() - (*list)->data());
        texts[i].size = static_cast<uint32_t>(entry.text.size());
      }
      const std::string_view prefix = line.substr(0, static_cast<size_t>(entry.key.data() - line.data()));
      if (groups.empty() || groups[last].prefix != prefix) {
        const int g = index.Find(prefix, prefix_of);
        if (g >= 0) {
          last = static_cast<size_t>(g);
        } else {
          last = groups.size();
          groups.push_back(GroupOf(prefix));
          index.Add(prefix, static_cast<int32_t>(last), prefix_of);
        }
      }
      TakeLeast(groups[last], line, static_cast<uint32_t>(i));
      ++groups[last].lines;
      keys.push_back(StretchKey{OrderOfEightBytes(entry.key), static_cast<uint32_t>(last), static_cast<uint32_t>(i)});
    }
    keyed = true;
  }

  void Warning(uint32_t line, const std::string& text) {
    if (keep_warnings) {
      found.push_back(Found{line, false, text});
    } else {
      ++unsaid;
    }
  }

  const SharedBytes* list = nullptr;
  size_t read_from = 0, read_to = 0;  // the stretch's bytes of the list
  WinningTexts::Place* texts = nullptr;
  const std::string_view* entries = nullptr;
  size_t begin = 0, end = 0;
  uint32_t first_number = 0;
  bool is_vc = false;
  bool keep_warnings = true;
  bool keyed = false;
  bool high = false;
  int64_t unsaid = 0;
  std::vector<Found> found;
  std::vector<Group> groups;
  std::vector<StretchKey> keys;
  // Per group of the stretch: its table, and where the stretch's next key of it goes.
  std::vector<uint32_t> table_of;
  std::vector<size_t> next;
};

namespace {

// Lays a stretch's keys out in their tables' places.
class PlaceKeys : public SideTask {
 public:
  void Run() override {
    for (const StretchKey& key : stretch->keys) {
      placed[stretch->next[key.group]++] = KeyLine{key.key, stretch->table_of[key.group], key.at};
    }
    std::vector<StretchKey>().swap(stretch->keys);
  }
  KeyedScan::Stretch* stretch = nullptr;
  KeyLine* placed = nullptr;
};

// Sorts the keys of tables [first, last) as the walk in order sorts them: by key, and the
// lines of one key in the run's order.
class SortKeys : public SideTask {
 public:
  void Run() override {
    KeyLine* const begin = keys + (*table_begin)[first];
    KeyLine* const end = keys + (*table_begin)[last];
    std::sort(begin, end);
    const std::string_view* const lines = entries;
    for (KeyLine* at = begin; at < end;) {
      KeyLine* same = at + 1;
      while (same < end && same->table == at->table && same->key == at->key) ++same;
      if (same - at > 1) {
        std::sort(at, same, [lines](const KeyLine& a, const KeyLine& b) {
          return RunsBefore(lines[a.at], a.at, lines[b.at], b.at);
        });
      }
      at = same;
    }
    if (key_bytes != nullptr) {
      for (KeyLine* at = begin; at < end; ++at) BytesOfOrder(at->key, key_bytes + 8 * static_cast<size_t>(at - keys));
    }
  }
  char* key_bytes = nullptr;
  KeyLine* keys = nullptr;
  const std::vector<size_t>* table_begin = nullptr;
  const std::string_view* entries = nullptr;
  size_t first = 0, last = 0;
};

}  // namespace

KeyedScan::KeyedScan() = default;
KeyedScan::~KeyedScan() = default;

bool KeyedScan::Look(SideWork* side, const SharedBytes& list, const std::string_view* entries, size_t count,
                     uint32_t first_number, bool is_vc, bool keep_warnings, WinningTexts* texts) {
  stretches_.clear();
  texts_ = texts;
  if (HelpersOf(side) == 0 || count < static_cast<size_t>(side->LinesWorthATask()) || count == 0) return false;
  if (texts != nullptr) texts->texts.assign(count, WinningTexts::Place());
  stretches_.resize(1 + static_cast<size_t>(HelpersOf(side)));
  const size_t parts = stretches_.size();
  for (size_t p = 0; p < parts; ++p) {
    Stretch& stretch = stretches_[p];
    stretch.entries = entries;
    stretch.begin = count * p / parts;
    stretch.end = count * (p + 1) / parts;
    stretch.first_number = first_number;
    stretch.is_vc = is_vc;
    stretch.keep_warnings = keep_warnings;
    stretch.list = &list;
    stretch.texts = texts != nullptr ? texts->texts.data() : nullptr;
    if (stretch.begin < stretch.end) {
      const size_t from = OffsetIn(*list, entries[stretch.begin]);
      const size_t to = OffsetIn(*list, entries[stretch.end - 1]);
      if (from != std::string_view::npos && to != std::string_view::npos) {
        stretch.read_from = from;
        stretch.read_to = to + entries[stretch.end - 1].size();
      }
    }
  }
  RunTogether(side, stretches_);
  high_ = false;
  for (const Stretch& stretch : stretches_) {
    // An empty stretch has no line without a key either.
    if (!stretch.keyed && stretch.begin != stretch.end) {
      stretches_.clear();
      if (texts != nullptr) std::vector<WinningTexts::Place>().swap(texts->texts);
      return false;
    }
    high_ = high_ || stretch.high;
  }
  return true;
}

void KeyedScan::Finish(SideWork* side, ScanFindings& findings, Scan& scan) {
  // The findings of each line come from one stretch, in the order the walk finds them; the
  // report orders them by line.
  for (Stretch& stretch : stretches_) {
    for (Found& found : stretch.found) {
      found.error ? findings.Error(found.line, std::move(found.text)) : findings.Warning(found.line, std::move(found.text));
    }
    std::vector<Found>().swap(stretch.found);
    if (stretch.unsaid > 0) findings.UnsaidWarnings(stretch.unsaid);
  }

  // The groups of all stretches, each with the least of its lines.
  std::vector<Group> groups;
  FirstMatchIndex index;
  auto prefix_of = [&groups](int g) { return groups[static_cast<size_t>(g)].prefix; };
  std::vector<std::vector<uint32_t>> whole_of(stretches_.size());
  for (size_t s = 0; s < stretches_.size(); ++s) {
    for (const Group& part : stretches_[s].groups) {
      int g = index.Find(part.prefix, prefix_of);
      if (g < 0) {
        g = static_cast<int>(groups.size());
        groups.push_back(GroupOf(part.prefix));
        index.Add(part.prefix, g, prefix_of);
      }
      Group& whole = groups[static_cast<size_t>(g)];
      TakeLeast(whole, part.least, part.least_at);
      whole.lines += part.lines;
      whole_of[s].push_back(static_cast<uint32_t>(g));
    }
  }

  // A file is one in all the cases of its letters, and a table is one of a file: each gets
  // its place in the run's order from the least of its lines.
  std::vector<Group> files, tables;
  std::vector<uint32_t> file_of_table, table_of_group(groups.size());
  std::map<std::pair<uint32_t, std::string_view>, uint32_t> table_ids;
  for (size_t g = 0; g < groups.size(); ++g) {
    const Group& group = groups[g];
    const EntryLine entry = SplitEntryLine(group.least);
    uint32_t f = 0;
    while (f < files.size() && !SameIgnoringCase(SplitEntryLine(files[f].least).file, entry.file)) ++f;
    if (f == files.size()) files.push_back(Group{});
    TakeLeast(files[f], group.least, group.least_at);
    files[f].lines += group.lines;
    const auto inserted = table_ids.emplace(std::make_pair(f, entry.table), static_cast<uint32_t>(tables.size()));
    if (inserted.second) {
      tables.push_back(Group{});
      file_of_table.push_back(f);
    }
    const uint32_t t = inserted.first->second;
    TakeLeast(tables[t], group.least, group.least_at);
    tables[t].lines += group.lines;
    table_of_group[g] = t;
  }
  auto in_run_order = [](const std::vector<Group>& of) {
    std::vector<uint32_t> order(of.size()), rank(of.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&of](uint32_t a, uint32_t b) {
      return RunsBefore(of[a].least, of[a].least_at, of[b].least, of[b].least_at);
    });
    for (uint32_t i = 0; i < order.size(); ++i) rank[order[i]] = i;
    return std::make_pair(order, rank);
  };
  const auto file_order = in_run_order(files);
  const auto table_order = in_run_order(tables);
  for (uint32_t f : file_order.first) {
    scan.files.push_back(ListFile{std::string(SplitEntryLine(files[f].least).file), scan.Number(files[f].least_at)});
  }
  scan.table_begin.assign(tables.size() + 1, 0);
  for (uint32_t t : table_order.first) {
    scan.tables.push_back(ListTable{file_order.second[file_of_table[t]], std::string(SplitEntryLine(tables[t].least).table),
                                    scan.Number(tables[t].least_at)});
    scan.table_begin[scan.tables.size()] = scan.table_begin[scan.tables.size() - 1] + tables[t].lines;
  }

  // Each stretch's keys go to their tables' places, the stretches side by side.
  scan.keys.resize(scan.table_begin.back());
  std::vector<size_t> next(scan.table_begin.begin(), scan.table_begin.end() - 1);
  std::vector<PlaceKeys> placing(stretches_.size());
  for (size_t s = 0; s < stretches_.size(); ++s) {
    Stretch& stretch = stretches_[s];
    for (size_t k = 0; k < stretch.groups.size(); ++k) {
      const uint32_t table = table_order.second[table_of_group[whole_of[s][k]]];
      stretch.table_of.push_back(table);
      stretch.next.push_back(next[table]);
      next[table] += stretch.groups[k].lines;
    }
    placing[s].stretch = &stretch;
    placing[s].placed = scan.keys.data();
  }
  RunTogether(side, placing);

  // And each table's keys are sorted, the tables shared out by their keys.
  std::unique_ptr<char[]> key_bytes;
  if (texts_ != nullptr) key_bytes.reset(new char[8 * scan.keys.size() + 1]);
  const size_t parts = stretches_.size();
  std::vector<SortKeys> sorting(parts);
  size_t table = 0;
  for (size_t p = 0; p < parts; ++p) {
    sorting[p].keys = scan.keys.data();
    sorting[p].key_bytes = key_bytes.get();
    sorting[p].table_begin = &scan.table_begin;
    sorting[p].entries = scan.entries;
    sorting[p].first = table;
    const size_t share = scan.keys.size() * (p + 1) / parts;
    while (table < scan.tables.size() && (p + 1 == parts || scan.table_begin[table + 1] <= share)) ++table;
    sorting[p].last = table;
  }
  RunTogether(side, sorting);
  if (texts_ != nullptr) texts_->keys = OwnKeyBytes(std::move(key_bytes), scan.keys.size());
  stretches_.clear();
}

}  // namespace lfx
